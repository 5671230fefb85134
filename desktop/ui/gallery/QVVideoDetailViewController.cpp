#include "QVVideoDetailViewController.h"

#include "MessageBody.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLOperation.h"
#include "OBLOperationQueue.h"
#include "OBLPresenter.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCGalleryContent.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMovieParser.h"
#include "PCSettings.h"
#include "PCVolumeCheckBox.h"
#include "PCVolumeSlider.h"
#include "QVDateFormateHelper.h"
#include "QVDeviceIndicatorHelper.h"
#include "QVMediaRightOrBottomViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMessageBox.h"
#include "QVMoviePlayerPort.h"
#include "QVPVMediaContent.h"
#include "QVPageShell.h"
#include "QVQueryStatusOp.h"
#include "QVViewPathMgr.h"
#include "VLPredicate.h"

#include <QEvent>
#include <QFileInfo>

#include <cmath>

namespace {

const QString videoPageAlbumKey = QStringLiteral("4");
const QString videoPageEventKey = QStringLiteral("32768");
const QString videoPageVideoKey = QStringLiteral("1024");
const QString videoPageSlowMotionKey = QStringLiteral("2097152");

// The page's background lane for sends and removals: it reads the media
// store and hands over to the media operations, never a widget. Made on
// first use, waited for at quit.
class QVVideoPageWork
{
public:
    QVVideoPageWork() { queue.setMaxConcurrentOperationCount(1); }
    ~QVVideoPageWork()
    {
        queue.cancelAllOperations();
        queue.waitUntilAllOperationsAreFinished();
    }
    static void run(std::function<void()> work)
    {
        OBLSingleton<QVVideoPageWork>::instance()->queue.addOperation(std::make_shared<OBLOperation>(std::move(work)));
    }

    OBLOperationQueue queue;
};

QString videoPageText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

PCMediaFilePtr videoPageRecord(const QString& mediaID)
{
    if (mediaID.isEmpty())
        return nullptr;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const QList<PCMediaFilePtr> found = store->fetchMediaFiles(
        store->getManagedObjectContextForCurrentThread(), VLPredicate::equal(QStringLiteral("mediaID"), mediaID), {},
        2);
    return found.isEmpty() ? nullptr : found.first();
}

// The volume the settings keep; half when none was kept yet.
double videoPageStoredVolume()
{
    float volume = PCSettings::videoVolume();
    if (volume < 0) {
        volume = 0.5f;
        PCSettings::setVideoVolume(volume);
    }
    return double(volume);
}

void videoPagePlayFailed()
{
    QVMessageBox::sharedQVMessageBox()->messageBox(videoPageText("Video_Resolution_Not_Support_Title"),
                                                   QVMessageBox::StyleOK, videoPageText("IDS_MediaPlayFailed"),
                                                   QStringLiteral("IDS_MediaPlayFailed"));
}

bool videoPageHasViewPath()
{
    return !QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath().isNull();
}

} // namespace

QVVideoDetailViewController::QVVideoDetailViewController() = default;

QVVideoDetailViewController::~QVVideoDetailViewController()
{
    // Views held by the full-screen windows come back before they go.
    if (m_fullScreenWC && m_fullScreenWC->isFullScreen())
        m_fullScreenWC->exitFullScreen();
    clearMovie();
    m_movieArray.clear();
    // The controls stay in the bottom pane for the next page.
    if (m_videoPlayVC && m_videoPlayVC->playVCDelegate() == this)
        m_videoPlayVC->setPlayVCDelegate(nullptr);
    m_videoPlayVC.reset();
    if (m_fullScreenWC) {
        m_fullScreenWC->setFullScreenWCDelegate(nullptr);
        m_fullScreenWC->setVideoDetailVC(nullptr);
        m_fullScreenWC->close();
        m_fullScreenWC.reset();
    }
}

void QVVideoDetailViewController::waitForBackgroundWork()
{
    OBLSingleton<QVVideoPageWork>::instance()->queue.waitUntilAllOperationsAreFinished();
}

// --- The view ------------------------------------------------------------------------

std::unique_ptr<QWidget> QVVideoDetailViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("QVVideoDetailViewController"));
    view->resize(640, 400);
    m_videoView = new PCQTMovieView(view.get());
    m_videoView->setGeometry(view->rect());
    return view;
}

void QVVideoDetailViewController::viewDidLoad()
{
    view()->installEventFilter(this);
    m_videoView->setEditable(false);
    m_videoView->setFillColor(Qt::white);
    m_videoView->setControllerVisible(false);
    m_videoView->setQtMovieViewDelegate(this);
    switch (PCSettings::videoPlaybackRatio()) {
    case 0:
        m_videoView->setPreservesAspectRatio(true);
        break;
    case 1:
        m_videoView->setPreservesAspectRatio(false);
        break;
    default:
        break;
    }
}

bool QVVideoDetailViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The movie view fills the page.
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view() && m_videoView &&
        m_videoView->parentWidget() == view())
        m_videoView->setGeometry(view()->rect());
    return OBLViewController::eventFilter(watched, event);
}

// --- Opening and playing ---------------------------------------------------------------

void QVVideoDetailViewController::loadContents(const QList<std::shared_ptr<PCGalleryContent>>& contents, int index)
{
    m_movieArray = contents;
    m_movieIndex = index;
    view();
    const auto pane = QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController();
    if (const auto controls = pane->videoPlayerPVC()) {
        m_videoPlayVC = controls;
        m_videoPlayVC->setPlayVCDelegate(this);
        // The pane shows the controls the page plays with.
        pane->showRightOrBottomViewController(QVMediaRightOrBottomViewController::VideoPlayer);
    }
    playVideo(index);
    checkDeviceIndicatir();
}

std::shared_ptr<PCGalleryContent> QVVideoDetailViewController::shownItem() const
{
    if (m_movieIndex < 0 || m_movieIndex >= m_movieArray.size())
        return nullptr;
    return m_movieArray.at(m_movieIndex);
}

std::shared_ptr<QVPVMediaContent>
QVVideoDetailViewController::entryOfShownVideo(const std::shared_ptr<PCGalleryContent>& item,
                                               const std::shared_ptr<PCMediaFile>& record)
{
    auto entry = std::make_shared<QVPVMediaContent>();
    entry->setPortrait(record);
    entry->setDateStr(
        QVDateFormateHelper::sharedQVDateFormateHelper()->defaultDateStr(record->mediaDate().value_or(QDateTime())));
    entry->setContentUUIDsAry({});
    if (!item->burstFiles().has_value() && !item->quovaFiles().has_value()) {
        entry->setType(item->galleryType() == PCGalleryContent::TypePhoto ? QVPVMediaContent::Photo
                                                                          : QVPVMediaContent::Video);
        entry->contentUUIDsAry().append(item->gallaryID());
    }
    return entry;
}

void QVVideoDetailViewController::playVideo(qint64 index)
{
    if (index < 0 || index >= m_movieArray.size())
        return;
    const std::shared_ptr<PCGalleryContent> item = m_movieArray.at(index);
    openVideo(item->galleryPath());
    if (m_movie && m_videoPlayVC) {
        m_videoPlayVC->playStartOrFinished(false);
        m_videoPlayVC->updateMovieDuration(0);
    }

    const PCMediaFilePtr record = videoPageRecord(item->gallaryID());
    if (!record)
        return; // a phone video: no selection
    const std::shared_ptr<QVPVMediaContent> entry = entryOfShownVideo(item, record);
    const QVariantMap info = entry->infoForGallery();
    const QVariantList list{info};
    const QVariantMap byID{{record->mediaID().value_or(QString()), info}};
    const int type = entry->type();
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&](QVMediaSelectionCenter& centre) {
        const bool video = type == QVPVMediaContent::Video || type == QVPVMediaContent::SlowMotionVideo;
        centre.setSelectedMediaType(video ? 2 : 1);
        centre.setIsMediaSelected(true);
        centre.setIsGroup(false);
        centre.setSelectionAry(list);
        centre.setSelectionDict(byID);
        centre.setSelectedMediaCount(list.size());
        centre.setIsSelectOne(list.size() == 1);
    });
}

void QVVideoDetailViewController::connectMovie()
{
    // Queued: the movie's own signal may end with the page changing the
    // view path, and the movie is let go of in clearMovie.
    connect(m_movie.get(), &QVMoviePlayerPort::loadStateChanged, this, &QVVideoDetailViewController::movieState,
            Qt::QueuedConnection);
    connect(m_movie.get(), &QVMoviePlayerPort::reachedEnd, this, &QVVideoDetailViewController::finishedPlay,
            Qt::QueuedConnection);
}

bool QVVideoDetailViewController::openVideo(const QString& path)
{
    clearMovie();
    // A movie is made of a file only.
    if (!QFileInfo(path).isFile())
        return false;
    m_movie = QVMoviePlayerPort::create();
    if (!m_movie)
        return false;
    m_synchronousOpen = false;
    connectMovie();
    m_movie->open(path);
    if (m_videoView)
        m_videoView->setMovie(m_movie.get());
    handleLoadStateChanged();
    return true;
}

int QVVideoDetailViewController::handleLoadStateChanged()
{
    if (!m_movie)
        return QVMoviePlayerPort::InvalidMedia;
    const int state = m_movie->loadState();
    if (state < QVMoviePlayerPort::LoadedMedia)
        return state;
    m_movieDuration = m_movie->duration();
    if (m_videoPlayVC) {
        m_videoPlayVC->setMovieDuration(m_movieDuration);
        m_videoPlayVC->updateMovieDuration(0);
    }
    if (state < QVMoviePlayerPort::BufferedMedia)
        return state;
    if (!m_movieTimer) {
        startProgressTimer(AsyncProgressInterval);
        applyStoredSound();
        m_movie->play();
    }
    return state;
}

void QVVideoDetailViewController::movieState(int)
{
    if (!m_movie)
        return;
    if (handleLoadStateChanged() != QVMoviePlayerPort::InvalidMedia)
        return;
    if (!m_synchronousOpen) {
        playMovie(m_movieIndex);
        return;
    }
    // The fallback's own movie failed too: reopening it again would loop.
    clearMovie();
    videoPagePlayFailed();
    finishedPlay();
}

void QVVideoDetailViewController::playMovie(qint64 index)
{
    if (index < 0 || index >= m_movieArray.size())
        return;
    m_movieIndex = index;
    if (openMovie(m_movieArray.at(index)->galleryPath())) {
        playQTMovie();
        return;
    }
    videoPagePlayFailed();
    finishedPlay();
}

bool QVVideoDetailViewController::openMovie(const QString& path)
{
    clearMovie();
    // The synchronous open: the file is read at once for its duration, and
    // the movie plays from it.
    PCMovieParser probe(path);
    if (!probe.open() || !(probe.getMovieDuration() > 0))
        return false;
    m_movie = QVMoviePlayerPort::create();
    if (!m_movie)
        return false;
    m_synchronousOpen = true;
    connectMovie();
    m_movie->open(path);
    m_movieDuration = probe.getMovieDuration();
    return true;
}

void QVVideoDetailViewController::playQTMovie()
{
    if (m_videoView)
        m_videoView->setMovie(m_movie.get());
    if (m_movie->duration() > 0)
        m_movieDuration = m_movie->duration();
    if (m_videoPlayVC) {
        m_videoPlayVC->setMovieDuration(m_movieDuration);
        m_videoPlayVC->updateMovieDuration(0);
        m_videoPlayVC->playStartOrFinished(false);
    }
    stopProgressTimer();
    startProgressTimer(SyncProgressInterval);
    applyStoredSound();
    m_movie->play();
}

void QVVideoDetailViewController::applyStoredSound()
{
    m_movie->setMuted(PCSettings::isVideoMute());
    m_movie->setVolume(videoPageStoredVolume());
}

void QVVideoDetailViewController::startProgressTimer(std::chrono::milliseconds interval)
{
    const QPointer<QVVideoDetailViewController> self(this);
    m_timerClock = OBLClock::current();
    m_movieTimer = m_timerClock->startTimer(
        interval, OBLClock::TimerThread::Main,
        [self] {
            if (self)
                self->movieTime();
        },
        interval);
}

void QVVideoDetailViewController::stopProgressTimer()
{
    if (!m_movieTimer)
        return;
    m_timerClock->stopTimer(m_movieTimer);
    m_movieTimer = 0;
    m_timerClock.reset();
}

void QVVideoDetailViewController::movieTime()
{
    if (m_movie && m_videoPlayVC)
        m_videoPlayVC->updateMovieDuration(m_movie->position());
}

void QVVideoDetailViewController::clearMovie()
{
    if (m_movie) {
        m_movie->pause();
        disconnect(m_movie.get(), nullptr, this, nullptr);
        if (m_videoView)
            m_videoView->setMovie(nullptr);
        m_movie->close();
        m_movie.reset();
    }
    stopProgressTimer();
}

void QVVideoDetailViewController::finishedPlay()
{
    if (m_fullScreenWC && m_fullScreenWC->isFullScreen())
        m_fullScreenWC->exitFullScreen();
    if (m_videoPlayVC)
        m_videoPlayVC->playStartOrFinished(true);

    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    QStringList keys = paths->level1Keys();
    QStringList values = paths->level1Values();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys.at(i) == videoPageVideoKey || keys.at(i) == videoPageSlowMotionKey) {
            keys.removeAt(i);
            if (i < values.size())
                values.removeAt(i);
            break;
        }
    }
    paths->handleErrorViewPathForLevel1forKeys(keys, values, {});
}

// --- Controls --------------------------------------------------------------------------

void QVVideoDetailViewController::playVideoAction(QObject*)
{
    if (!m_movie)
        return;
    if (std::fabs(m_movie->position() - m_movieDuration) < 1.0) {
        finishedPlay();
        return;
    }
    m_movie->play();
}

void QVVideoDetailViewController::pauseVideoAction(QObject*)
{
    if (m_movie)
        m_movie->pause();
}

void QVVideoDetailViewController::muteVideoAction(QObject*)
{
    if (!m_movie)
        return;
    if (m_movie->isMuted()) {
        m_movie->setMuted(false);
        if (m_videoPlayVC) {
            m_videoPlayVC->muteButn()->setMute(false);
            m_videoPlayVC->volumeSlider()->setDoubleValue(videoPageStoredVolume());
        }
        PCSettings::setVideoMute(false);
    } else {
        m_movie->setMuted(true);
        if (m_videoPlayVC)
            m_videoPlayVC->muteButn()->setMute(true);
        PCSettings::setVideoMute(true);
        if (m_videoPlayVC)
            m_videoPlayVC->volumeSlider()->setDoubleValue(0);
    }
}

void QVVideoDetailViewController::seekVideoAction(QObject*, double value)
{
    if (!m_movie)
        return;
    const double seconds = value * m_movieDuration;
    m_movie->setPosition(seconds);
    if (m_videoPlayVC)
        m_videoPlayVC->updateMovieDuration(seconds);
}

void QVVideoDetailViewController::volumeVideoAction(QObject*, double value)
{
    if (!m_movie)
        return;
    if (m_movie->isMuted()) {
        m_movie->setMuted(false);
        if (m_videoPlayVC)
            m_videoPlayVC->muteButn()->setMute(false);
        PCSettings::setVideoMute(false);
    }
    m_movie->setVolume(value);
    PCSettings::setVideoVolume(float(value));
    if (m_videoPlayVC)
        m_videoPlayVC->muteButn()->setVolume(value);
}

void QVVideoDetailViewController::enterFullScreenAction(QObject*)
{
    const QPointer<QVVideoDetailViewController> self(this);
    OBLPresenter::shared()->performAfterDelay(
        std::chrono::milliseconds(100),
        [self] {
            if (self)
                self->fullScreen();
        },
        this);
}

void QVVideoDetailViewController::exitFullScreenAction(QObject*)
{
}

void QVVideoDetailViewController::movieViewDoubleClicked(PCQTMovieView* view)
{
    enterFullScreenAction(view);
}

// --- Full screen -----------------------------------------------------------------------

void QVVideoDetailViewController::fullScreen()
{
    if (m_fullScreenWC) {
        if (m_fullScreenWC->isFullScreen())
            m_fullScreenWC->exitFullScreen();
        if (m_fullScreenWC) {
            m_fullScreenWC->close();
            m_fullScreenWC.reset();
        }
    }
    m_fullScreenWC = QVFullScreenWindowController::initFullScreenWindowController();
    m_fullScreenWC->setMovieView(m_videoView);
    m_fullScreenWC->setVideoPlayVC(m_videoPlayVC);
    m_fullScreenWC->setVideoDetailVC(this);
    m_fullScreenWC->setFullScreenWCDelegate(this);
    m_fullScreenWC->enterFullScreen();
}

void QVVideoDetailViewController::enterFullScreenMode(QVFullScreenWindowController*)
{
}

void QVVideoDetailViewController::exitFullScreenMode(QVFullScreenWindowController* controller)
{
    PCLogControl::outputLog("Exit FullScreen Started !");
    if (!controller)
        return;
    QWidget* page = view();
    if (PCQTMovieView* movieView = controller->movieView()) {
        movieView->setParent(page);
        movieView->setGeometry(page->rect());
        m_videoView = movieView;
        movieView->setQtMovieViewDelegate(this);
        movieView->show();
    }
    if (const auto controls = controller->videoPlayVC()) {
        QWidget* bar = controls->view();
        const auto pane = QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController();
        bar->setParent(pane->view());
        bar->setGeometry(0, 0, page->width(), QVVideoPlayerViewController::ViewHeight);
        controls->setVideoPlayMode(0);
        controls->setVideoPlayModeNormalImage();
        m_videoPlayVC = controls;
        m_videoPlayVC->setPlayVCDelegate(this);
        bar->show();
    }
    controller->close();
    // The controller told us from inside its own call: it goes once that
    // call has returned.
    if (m_fullScreenWC.get() == controller) {
        QVFullScreenWindowController* leaving = m_fullScreenWC.release();
        leaving->setFullScreenWCDelegate(nullptr);
        leaving->deleteLater();
    }
    PCLogControl::outputLog("Exit FullScreen End !");
}

void QVVideoDetailViewController::exitFullScreenWhenVideoPlaying()
{
    ++m_fullScreenExits;
    const QPointer<QVVideoDetailViewController> self(this);
    OBLMainThread::async([self] {
        if (self)
            self->exitFullScreenWhenVideoPlaying_MainThread();
    });
}

void QVVideoDetailViewController::exitFullScreenWhenVideoPlaying_MainThread()
{
    if (m_fullScreenWC && m_fullScreenWC->isFullScreen())
        m_fullScreenWC->exitFullScreen();
}

// --- Actions ---------------------------------------------------------------------------

void QVVideoDetailViewController::doAction(quint64 actionCode)
{
    switch (actionCode) {
    case 2:
        mediaContentAddToDevice();
        return;
    case 3:
        mediaContentRemoveFromDevice();
        return;
    case 0:
        break;
    default:
        return;
    }
    if (!videoPageHasViewPath())
        return;
    const QPointer<QVVideoDetailViewController> self(this);
    for (const QString& key : QVViewPathMgr::sharedQVViewPathMgr()->level1Keys()) {
        if (key != videoPageAlbumKey && key != videoPageEventKey)
            continue;
        const bool album = key == videoPageAlbumKey;
        // After the button's event has finished.
        OBLPresenter::shared()->performAfterDelay(
            std::chrono::milliseconds(10),
            [self, album] {
                if (!self)
                    return;
                if (album)
                    self->removeInGalleryAlbum();
                else
                    self->removeInGalleryTimeline();
            },
            this);
    }
}

void QVVideoDetailViewController::removeInGalleryAlbum()
{
    const auto centre = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    if (PCMediaOperation::sharedPCMediaOperation()->removeGallery(centre->getSelection()))
        centre->clearSelection();
    viewPathErrorHandle();
}

void QVVideoDetailViewController::removeInGalleryTimeline()
{
    const auto centre = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const QVariantList selection = centre->getSelection();
    QStringList files;
    for (const QVariant& item : selection) {
        if (const auto entry = QVPVMediaContent::initWithDic(item.toMap()))
            files += entry->contentUUIDsAry();
    }
    const QStringList values = QVViewPathMgr::sharedQVViewPathMgr()->level1Values();
    const QString eventID = values.isEmpty() ? QString() : values.last();
    if (PCMediaOperation::sharedPCMediaOperation()->removeEvent(selection, files, eventID))
        centre->clearSelection();
    viewPathErrorHandle();
}

void QVVideoDetailViewController::viewPathErrorHandle()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    if (paths->inUndoRedo())
        return;
    QStringList keys = paths->level1Keys();
    QStringList values = paths->level1Values();
    // A deleted slow-motion video leaves the page as a plain one does.
    for (const QString& itemKey : {videoPageVideoKey, videoPageSlowMotionKey}) {
        const qsizetype at = keys.indexOf(itemKey);
        if (at < 0)
            continue;
        if (at < values.size())
            values.removeAt(at);
        keys.removeAt(at);
        break;
    }
    paths->handleErrorViewPathForLevel1forKeys(keys, values, {});
}

void QVVideoDetailViewController::mediaContentAddToDevice()
{
    transferToDevice(true);
}

void QVVideoDetailViewController::mediaContentRemoveFromDevice()
{
    transferToDevice(false);
}

void QVVideoDetailViewController::transferToDevice(bool send)
{
    const auto busy = MessageBody::sharedMessageBody();
    if (busy->isTaskRun() && !MessageBody::allowMultTaskRunPool()) {
        const QString waiting = busy->loadingMessageBodyFromTask();
        const QString title = videoPageText(send ? "Unabletosendtophone" : "Unable_remove_from_phone");
        QVMessageBox::sharedQVMessageBox()->messageBox(title, QVMessageBox::StyleOK, waiting, waiting);
        return;
    }
    if (!videoPageHasViewPath())
        return;
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    const QStringList keys = paths->level1Keys();
    const QStringList values = paths->level1Values();
    const bool timeline = keys.contains(videoPageEventKey);
    // The shown video is taken at the click; it goes once the phone's
    // storages let it.
    const std::shared_ptr<PCGalleryContent> item = shownItem();
    QString eventID;
    if (timeline) {
        const qsizetype at = keys.lastIndexOf(videoPageEventKey);
        eventID = at < values.size() ? values.at(at) : QString();
    }
    QVPageShell::shared()->loadWaitWindowThen(send ? 100 : 101, 1, [item, send, timeline, eventID] {
        if (!item)
            return;
        QVVideoPageWork::run([item, send, timeline, eventID] {
            const PCMediaFilePtr record = videoPageRecord(item->gallaryID());
            if (!record)
                return;
            const std::shared_ptr<QVPVMediaContent> entry = entryOfShownVideo(item, record);
            const QStringList mediaIDs = entry->contentUUIDsAry();
            PCMediaOperation::UserData userData;
            for (const std::shared_ptr<PCGalleryContent>& content : entry->transformToGalleryContent())
                userData.append(content);
            const auto operations = PCMediaOperation::sharedPCMediaOperation();
            if (timeline && eventID.isEmpty())
                return;
            const QStringList eventIDs = timeline ? QStringList{eventID} : QStringList();
            if (send)
                operations->sendMediaToDevice(mediaIDs, 2, QString(), userData, eventIDs);
            else
                operations->removeMediaFromDevice(mediaIDs, QString(), userData, eventIDs);
        });
    });
}

// --- On-phone indicator ----------------------------------------------------------------

void QVVideoDetailViewController::checkDeviceIndicatir()
{
    const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
    bool inAlbum = false;
    for (const QString& key : paths->level1Keys()) {
        if (key == videoPageAlbumKey || key == videoPageEventKey) {
            inAlbum = key == videoPageAlbumKey;
            break;
        }
    }
    const std::shared_ptr<PCGalleryContent> item = shownItem();
    if (!item)
        return;
    const PCMediaFilePtr record = videoPageRecord(item->gallaryID());
    if (!record)
        return;
    const std::shared_ptr<QVPVMediaContent> entry = entryOfShownVideo(item, record);
    const QString mediaID = record->mediaID().value_or(QString());
    const std::shared_ptr<void> target = m_indicatorTarget;
    OBLMainThread::async([mediaID, entry, inAlbum, target] {
        QVDeviceIndicatorHelper::sharedQVDeviceIndicatorHelper()->fetchGalleryMapStatus(
            mediaID, entry->galleryContent(), inAlbum ? 1 : 0, target, [](const std::shared_ptr<OBLOperation>& done) {
                const auto query = std::dynamic_pointer_cast<QVQueryStatusOp>(done);
                if (!query)
                    return;
                const int status = query->status;
                OBLMainThread::async([status] {
                    QVPageShell::shared()->actionForDeviceIndicator(
                        status);
                });
            });
    });
}

void QVVideoDetailViewController::refreshWholeMapStatus()
{
    checkDeviceIndicatir();
}

void QVVideoDetailViewController::notifyUpdateAllMediasMapStatus(const OBLNotification&)
{
    refreshWholeMapStatus();
}

void QVVideoDetailViewController::notifyUpdatePartialMapStatus(const OBLNotification& notification)
{
    if (PCPartialMapChange::holdsItems(notification.object()))
        refreshWholeMapStatus();
}

void QVVideoDetailViewController::notifyUpdateAllEventMapStatus(const OBLNotification&)
{
    if (videoPageHasViewPath() && QVViewPathMgr::sharedQVViewPathMgr()->level1Keys().contains(videoPageEventKey))
        refreshWholeMapStatus();
}

void QVVideoDetailViewController::notifyUpdatePartialEventMapStatus(const OBLNotification& notification)
{
    if (PCPartialMapChange::holdsItems(notification.object()) && videoPageHasViewPath()
        && QVViewPathMgr::sharedQVViewPathMgr()->level1Keys().contains(videoPageEventKey))
        refreshWholeMapStatus();
}

void QVVideoDetailViewController::viewCtrlWillDisappear()
{
    clearMovie();
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    OBLViewController::viewCtrlWillDisappear();
}
