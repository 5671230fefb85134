// The detail page's highlight videos: played once through the movie port,
// then held on the cover frame, with the frame slider of the bottom pane's
// controls picking a frame to save.
#include "QVPhotoDetailViewController.h"

#include "QVPhotoDetailSupport.h"

#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "PCGalleryContent.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCMediaOperation.h"
#include "PCMovieParser.h"
#include "PCPopupMenu.h"
#include "PCQUOVAExtractor.h"
#include "PCSettings.h"
#include "QVImageView.h"
#include "QVMessageBox.h"
#include "QVMoviePlayerPort.h"
#include "QVPVMediaContent.h"
#include "QVPageShell.h"
#include "QVQUOVAQTMovieView.h"
#include "QVViewPathMgr.h"

#include <QTimer>

#include <cmath>


namespace {

constexpr int detailVideoMemberType = 2;

} // namespace

void QVPhotoDetailViewController::playQuovaVideoCover()
{
    if (!m_imgView)
        return;
    stopPlayQuovaVideo();
    stopShowBurst();
    QVPageShell::shared()->setActionList4QUOVA(
        mapStatusOfEntry(mediaContent()));
    showBottomPane(3);
    playQuovaVideo();
}

void QVPhotoDetailViewController::playQuovaVideo()
{
    setQUOVASaveFrameEnable(false);
    setQUOVADeleteEnable(false);
    stopReloadCustomImage();
    stopShowBurst();
    if (m_quovaMovie)
        m_quovaMovie->show();

    const std::shared_ptr<QVPVMediaContent> current = mediaContent();
    const std::shared_ptr<PCMediaFile> portrait = current ? current->portrait() : nullptr;
    const std::shared_ptr<PCGalleryContent> group
        = PCMediaOperation::sharedPCMediaOperation()->fetchGalleryContentWithID(
            portrait ? portrait->mediaID().value_or(QString()) : QString());
    if (!group)
        return;
    QString videoPath;
    for (const PCGalleryContentPtr& member : group->quovaFiles().value_or(PCGalleryContentList())) {
        if (member && member->galleryType() == detailVideoMemberType && !member->galleryPath().isEmpty()) {
            videoPath = member->galleryPath();
            break;
        }
    }

    if (m_allowReplayQuova) {
        PCMovieParser probe(videoPath);
        const bool opened = !videoPath.isEmpty() && probe.open();
        if (!opened)
            setQUOVADeleteEnable(true);
        if (!opened || probe.getMovieDuration() == 0) {
            stopPlayQuovaVideo();
            if (m_imgView) {
                m_imgView->show();
                m_imgView->asyncLoadCustomThumbnailByMediaUUID(group->gallaryID());
            }
            setQUOVASaveFrameEnable(false);
            showBottomPane(5);
            if (!QVViewPathMgr::sharedQVViewPathMgr()->undoVPAry().isEmpty()) {
                setQUOVADeleteEnable(true);
                OBLMainThread::async([] {
                    QVMessageBox::sharedQVMessageBox()->messageBox(
                        photodetail::localized("Video_Resolution_Not_Support_Title"), QVMessageBox::StyleOK,
                        photodetail::localized("Video_Resolution_Not_Support"), QStringLiteral("IDS_MediaPlayFailed"));
                });
            }
            return;
        }
    }

    showBottomPane(3);
    m_quovaExtractor = std::make_unique<PCQUOVAExtractor>(videoPath);
    m_quovaPlayVC = bottomQuovaPlayer();
    if (m_quovaPlayVC) {
        m_quovaPlayVC->setQuovaExtractor(m_quovaExtractor.get());
        m_quovaPlayVC->updatePlayerSlider();
        m_quovaPlayVC->setQuovaDelegate(this);
    }
    if (m_allowReplayQuova && openMovie(m_quovaExtractor->fileName()) && m_movie) {
        m_movieDuration = m_movie->duration();
        if (m_quovaPlayVC) {
            m_quovaPlayVC->setTotalValue(m_movieDuration);
            m_quovaPlayVC->updateMovieDuration(0);
        }
        m_movie->setPosition(0);
    }
}

bool QVPhotoDetailViewController::openMovie(const QString& path)
{
    clearMovie();
    if (path.isEmpty())
        return false;
    m_movie = QVMoviePlayerPort::create();
    if (!m_movie)
        return false;
    connect(m_movie.get(), &QVMoviePlayerPort::loadStateChanged, this, [this] { handleLoadStateChanged(); });
    connect(m_movie.get(), &QVMoviePlayerPort::reachedEnd, this, [this] { movieDidEnd(); });
    m_movie->open(path);
    if (m_quovaMovie)
        m_quovaMovie->setMovie(m_movie.get());
    handleLoadStateChanged();
    return true;
}

int QVPhotoDetailViewController::handleLoadStateChanged()
{
    if (!m_movie)
        return QVMoviePlayerPort::InvalidMedia;
    const int state = m_movie->loadState();
    if (state < QVMoviePlayerPort::LoadedMedia)
        return state;
    m_movieDuration = m_movie->duration();
    if (m_quovaPlayVC) {
        m_quovaPlayVC->setTotalValue(m_movieDuration);
        m_quovaPlayVC->updateMovieDuration(0);
    }
    if (state >= QVMoviePlayerPort::BufferedMedia && !m_movieTimer) {
        m_movieTimer = new QTimer(this);
        m_movieTimer->setInterval(10);
        connect(m_movieTimer, &QTimer::timeout, this, [this] { movieTime(); });
        m_movieTimer->start();
        m_movie->setMuted(PCSettings::isVideoMute());
        m_movie->setVolume(PCSettings::videoVolume());
        m_movie->play();
    }
    return state;
}

bool QVPhotoDetailViewController::isMovieTimerRunning() const
{
    return m_movieTimer && m_movieTimer->isActive();
}

void QVPhotoDetailViewController::movieTime()
{
    if (m_movie && m_quovaPlayVC)
        m_quovaPlayVC->updateMovieDuration(m_movie->position());
}

void QVPhotoDetailViewController::movieDidEnd()
{
    PCPopupMenu::closePopupMenu();
    if (m_quovaPlayVC && m_movie)
        m_quovaPlayVC->updateMovieDuration(m_isSeek ? m_movie->position() : m_movieDuration);
    clearMovieTimer();
    afterDelay([this] { reloadToCoverIndex(); });
    if (m_quovaExtractor && m_quovaExtractor->frameCount() > 0)
        setQUOVASaveFrameEnable(true);
    m_allowReplayQuova = false;
    setQUOVADeleteEnable(true);
}

void QVPhotoDetailViewController::reloadToCoverIndex()
{
    if (!m_quovaExtractor)
        return;
    const int frames = m_quovaExtractor->frameCount();
    if (frames <= 0)
        return;
    if (frames == 1) {
        if (m_quovaPlayVC)
            m_quovaPlayVC->updateMovieDuration(0);
        seekQuovaIndex(1);
        return;
    }
    const int cover = m_quovaExtractor->coverIndex();
    if (m_quovaPlayVC) {
        m_quovaPlayVC->updateMovieTimeField(0);
        m_quovaPlayVC->updateMovieTimeProgress(double(float(m_movieDuration) * float(cover) / float(frames)));
    }
    seekQuovaIndex(cover);
}

void QVPhotoDetailViewController::seekQuovaIndex(qint64 index)
{
    if (!m_quovaExtractor || !m_movie)
        return;
    const int frames = m_quovaExtractor->frameCount();
    double position = 0;
    if (frames == 1)
        position = double(m_quovaExtractor->coverIndex()) * m_movieDuration;
    else if (frames > 1)
        position = double(float(index) / float(frames)) * m_movieDuration;
    if (position == 0)
        return;
    m_movie->setPosition(position);
}

qint64 QVPhotoDetailViewController::currentIndex(double fraction)
{
    if (!m_quovaExtractor)
        return 0;
    const int frames = m_quovaExtractor->frameCount();
    if (frames == 1)
        return m_quovaExtractor->coverIndex();
    if (frames <= 0)
        return 0;
    qint64 index = qint64(std::floor(float(fraction) / (1.0f / float(frames))));
    if (index >= frames)
        index = frames - 1;
    return std::max<qint64>(index, 0);
}

void QVPhotoDetailViewController::reloadView(double fraction)
{
    if (!m_quovaExtractor)
        return;
    const qint64 frame = currentIndex(fraction);
    const int frames = m_quovaExtractor->frameCount();
    if (m_quovaPlayVC && frames > 0)
        m_quovaPlayVC->updateMovieTimeField(double(float(m_movieDuration) * float(frame) / float(frames)));
    seekQuovaIndex(frame);
}

void QVPhotoDetailViewController::replay(QVQuovaPlayerViewController*)
{
    m_isSeek = false;
    m_allowReplayQuova = true;
    playQuovaVideo();
}

void QVPhotoDetailViewController::seek(QVQuovaPlayerViewController*, double value)
{
    m_isSeek = true;
    stopMovie();
    if (m_movie)
        m_movie->setPosition(m_movieDuration * value);
    if (m_quovaPlayVC)
        m_quovaPlayVC->updateMovieTimeField(m_movieDuration * value);
    if (m_quovaExtractor && m_quovaExtractor->frameCount() >= 2)
        afterDelay([this, value] { reloadView(value); });
}

void QVPhotoDetailViewController::mute(QVQuovaPlayerViewController*)
{
    if (!m_movie)
        return;
    if (m_movie->isMuted()) {
        m_movie->setMuted(false);
        PCSettings::setVideoMute(false);
        if (m_quovaPlayVC) {
            m_quovaPlayVC->muteButn().setMute(false);
            m_quovaPlayVC->setVolumeSlider(PCSettings::videoVolume());
        }
    } else {
        m_movie->setMuted(true);
        PCSettings::setVideoMute(true);
        if (m_quovaPlayVC) {
            m_quovaPlayVC->muteButn().setMute(true);
            m_quovaPlayVC->setVolumeSlider(0);
        }
    }
}

void QVPhotoDetailViewController::volume(QVQuovaPlayerViewController*, double value)
{
    if (!m_movie)
        return;
    if (m_movie->isMuted()) {
        m_movie->setMuted(false);
        PCSettings::setVideoMute(false);
        if (m_quovaPlayVC)
            m_quovaPlayVC->muteButn().setMute(false);
    }
    m_movie->setVolume(value);
    PCSettings::setVideoVolume(float(value));
    if (m_quovaPlayVC)
        m_quovaPlayVC->muteButn().setVolume(value);
}

void QVPhotoDetailViewController::stopMovie()
{
    if (m_movie)
        m_movie->pause();
    clearMovieTimer();
}

void QVPhotoDetailViewController::clearMovie()
{
    stopMovie();
    if (m_quovaMovie)
        m_quovaMovie->setMovie(nullptr);
    if (m_movie) {
        m_movie->disconnect(this);
        m_movie->close();
        m_movie.reset();
    }
}

void QVPhotoDetailViewController::clearMovieTimer()
{
    if (!m_movieTimer)
        return;
    m_movieTimer->stop();
    m_movieTimer->deleteLater();
    m_movieTimer = nullptr;
}

void QVPhotoDetailViewController::stopPlayQuovaVideo()
{
    stopMovie();
    hideBottomPane();
    if (m_quovaMovie)
        m_quovaMovie->hide();
    if (m_quovaPlayVC) {
        m_quovaPlayVC->setQuovaDelegate(nullptr);
        m_quovaPlayVC->setQuovaExtractor(nullptr);
    }
    m_quovaPlayVC.clear();
    m_quovaExtractor.reset();
}

bool QVPhotoDetailViewController::saveQuovaFile()
{
    if (!m_quovaPlayVC || !m_quovaExtractor)
        return false;
    const qint64 frame = currentIndex(m_quovaPlayVC->quovaProgress());
    PCLogControl::outputLog("save current quovaFile,index:(%i)", int(frame));
    const bool saved = m_quovaExtractor->saveToFile(long(frame));
    const QString message = photodetail::localized(saved ? "Save_Frame_Success_Body" : "Save_Frame_Failed_Body");
    QVMessageBox::sharedQVMessageBox()->messageBox(photodetail::localized(saved ? "Save_Frame_Success_Title"
                                                                   : "Save_Frame_Failed_Title"),
                                                   QVMessageBox::StyleOK, message, message);
    return saved;
}

void QVPhotoDetailViewController::doAction4QUOVA(quint64 tag)
{
    if (tag == 9)
        saveQuovaFile();
}
