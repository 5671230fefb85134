#include "PCQuovaVideoController.h"

#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "OBLViewFrame.h"
#include "PCLogControl.h"
#include "PCMovieParser.h"
#include "PCQUOVAExtractor.h"
#include "PCQuovaNotifications.h"
#include "PCSettings.h"
#include "PCVolumeSlider.h"
#include "QVMoviePlayerPort.h"

#include <QVBoxLayout>
#include <QWidget>

PCQuovaVideoController::PCQuovaVideoController() = default;

PCQuovaVideoController::~PCQuovaVideoController()
{
    stopMovieTimer();
    if (m_toolbarViewController) {
        m_toolbarViewController->setQuovaToolBarDelegate(nullptr);
        // Wherever the bar is shown, it goes with its controller.
        if (m_toolbarViewController->isViewLoaded())
            m_toolbarViewController->releaseViewFromParent();
    }
    if (m_quovaMovie)
        m_quovaMovie->setQuovaMovieViewDelegate(nullptr);
    releaseMovie();
}

std::unique_ptr<QWidget> PCQuovaVideoController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(nibName());
    view->resize(640, 480);
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_quovaMovie = new PCQuovaMovieView(view.get());
    layout->addWidget(m_quovaMovie);
    m_quovaMovie->setEditable(false);
    m_quovaMovie->setFillColor(Qt::black);
    m_quovaMovie->setControllerVisible(false);
    m_quovaMovie->setQuovaMovieViewDelegate(this);

    m_toolbarViewController = OBLViewController::make<PCQuovaToolbarViewController>();
    m_toolbarViewController->setQuovaExtractor(m_quovaExtractor);
    OBLViewFrame::setFrame(m_toolbarViewController->view(), OBLViewFrame::bounds(view.get()));
    m_toolbarViewController->setQuovaToolBarDelegate(this);
    return view;
}

PCQuovaMovieView* PCQuovaVideoController::quovaMovie()
{
    view();
    return m_quovaMovie;
}

PCQuovaToolbarViewController* PCQuovaVideoController::toolbarViewController()
{
    view();
    return m_toolbarViewController.get();
}

int PCQuovaVideoController::frameCount() const
{
    return m_quovaExtractor ? m_quovaExtractor->frameCount() : 0;
}

int PCQuovaVideoController::coverIndex() const
{
    return m_quovaExtractor ? m_quovaExtractor->coverIndex() : 0;
}

void PCQuovaVideoController::setEnablePlay(bool enable)
{
    m_enablePlay = enable;
    toolbarViewController()->setEnablePlay(enable);
}

void PCQuovaVideoController::setIsMuted(bool muted)
{
    m_isMuted = muted;
    toolbarViewController()->setIsMuted(muted);
}

void PCQuovaVideoController::setMovieMuted(bool muted)
{
    if (!m_movie)
        return;
    m_movie->setMuted(muted);
    setIsMuted(m_movie->isMuted());
}

void PCQuovaVideoController::postDeleteState(int state)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_QUOVA_DELETESTATE), state));
}

void PCQuovaVideoController::activate()
{
    PCMediaViewController::activate();
    switch (PCSettings::videoPlaybackRatio()) {
    case 0:
        quovaMovie()->setPreservesAspectRatio(true);
        break;
    case 1:
        quovaMovie()->setPreservesAspectRatio(false);
        break;
    default:
        break;
    }
    toolbarViewController()->setQuovaExtractor(m_quovaExtractor);
    m_toolbarViewController->activate();
}

void PCQuovaVideoController::loadContents(std::shared_ptr<PCQUOVAExtractor> extractor, qint64 index)
{
    Q_UNUSED(index)
    m_quovaExtractor = std::move(extractor);
    toolbarViewController()->setQuovaExtractor(m_quovaExtractor);
    // The page activates the player before it hands over the reader: the
    // slider would otherwise show the shots of the video before.
    m_toolbarViewController->updateQuovaProgress();
    m_toolbarViewController->replayAction();
}

void PCQuovaVideoController::releaseMovie()
{
    if (m_quovaMovie)
        m_quovaMovie->setMovie(nullptr);
    if (!m_movie)
        return;
    disconnect(m_movie.get(), nullptr, this, nullptr);
    m_movie->close();
    // Often reached from one of the movie's own signals: it goes once that
    // has returned.
    m_movie.release()->deleteLater();
}

bool PCQuovaVideoController::openMovie(const QString& path)
{
    PCMovieParser parser(path);
    if (path.isEmpty() || !parser.open())
        return false;
    std::unique_ptr<QVMoviePlayerPort> opened = QVMoviePlayerPort::create();
    if (!opened)
        return false;
    releaseMovie();
    m_movie = std::move(opened);
    m_movie->open(path);
    quovaMovie()->setMovie(m_movie.get());
    connect(m_movie.get(), &QVMoviePlayerPort::reachedEnd, this, [this] { movieState(); });
    connect(m_movie.get(), &QVMoviePlayerPort::loadStateChanged, this, [this] { handleLoadStateChanged(); });
    postDeleteState(0);

    m_movieDuration = parser.getMovieDuration();
    setEnablePlay(true);
    m_toolbarViewController->setTotalValue(m_movieDuration);

    clearMovie();
    startMovieTimer();
    applySoundSettings();
    m_movie->play();
    return true;
}

void PCQuovaVideoController::applySoundSettings()
{
    setMovieMuted(PCSettings::isVideoMute());
    m_movie->setVolume(double(PCSettings::videoVolume()));
}

void PCQuovaVideoController::startMovieTimer()
{
    stopMovieTimer();
    m_timerClock = OBLClock::current();
    m_movieTimer = m_timerClock->startTimer(
        ProgressInterval, OBLClock::TimerThread::Main,
        [self = QPointer<PCQuovaVideoController>(this)] {
            if (self)
                self->setMovieProcess();
        },
        ProgressInterval);
}

void PCQuovaVideoController::stopMovieTimer()
{
    if (m_timerClock && m_movieTimer)
        m_timerClock->stopTimer(m_movieTimer);
    m_movieTimer = 0;
    m_timerClock.reset();
}

void PCQuovaVideoController::clearMovie()
{
    if (QVMoviePlayerPort* shown = m_quovaMovie ? m_quovaMovie->movie() : nullptr)
        shown->pause();
    stopMovieTimer();
}

void PCQuovaVideoController::setMovieProcess()
{
    const double current = m_movie ? m_movie->position() : 0.0;
    OBLNotificationCenter::defaultCenter()->post(OBLNotification(
        QString::fromLatin1(QUOVAVIDEOPROCESS),
        {{QString::fromLatin1(kQuovaCurrentTime), float(current)},
         {QString::fromLatin1(kQuovaTotalTime), float(m_movieDuration)}}));
    PCLogControl::outputLog("PCQuovaVideoViewController:setMovieProcess");
}

void PCQuovaVideoController::movieState()
{
    postDeleteState(1);
    // After a seek by the slider too the report says the movie's end: the
    // slider's fraction it last kept is no time.
    OBLNotificationCenter::defaultCenter()->post(OBLNotification(
        QString::fromLatin1(QUOVAVIDEOPROCESS),
        {{QString::fromLatin1(kQuovaTotalTime), float(m_movieDuration)},
         {QString::fromLatin1(kQuovaCurrentTime), float(m_movieDuration)}}));
    PCLogControl::outputLog("PCQuovaVideoViewController:setMovieProcess");
    clearMovie();
    OBLPresenter::shared()->performAfterDelay(
        CoverDelay, [this] { reloadToCoverIndex(); }, this);
}

void PCQuovaVideoController::reloadToCoverIndex()
{
    const int frames = frameCount();
    if (frames == 0)
        return;
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_ISENABLE_QUOVA), 1));
    if (frames == 1) {
        toolbarViewController()->updateMovieDuration(0);
        seekQuovaIndex(nullptr, 1);
        return;
    }
    const int cover = coverIndex();
    toolbarViewController()->updateMovieDuration(m_movieDuration * double(cover) / double(frames));
    seekQuovaIndex(nullptr, cover);
}

int PCQuovaVideoController::handleLoadStateChanged()
{
    if (!m_movie)
        return QVMoviePlayerPort::LoadingMedia;
    const int state = m_movie->loadState();
    if (state < QVMoviePlayerPort::LoadedMedia)
        return state;
    // A loaded movie that cannot tell its length yet keeps the one read
    // when it was opened.
    if (m_movie->duration() > 0)
        m_movieDuration = m_movie->duration();
    postDeleteState(0);
    setEnablePlay(true);
    if (state < QVMoviePlayerPort::BufferedMedia || hasMovieTimer())
        return state;
    startMovieTimer();
    applySoundSettings();
    m_movie->play();
    return state;
}

void PCQuovaVideoController::replay(QObject* sender)
{
    Q_UNUSED(sender)
    m_movieIndex = 0;
    m_currentDuration = 0;
    if (!openMovie(m_quovaExtractor ? m_quovaExtractor->fileName() : QString()))
        return;
    m_movie->setPosition(0);
    setEnablePlay(true);
    m_isSeek = false;
}

void PCQuovaVideoController::mute(QObject* sender)
{
    Q_UNUSED(sender)
    if (m_enablePlay)
        setMovieMuted(!m_isMuted);
}

void PCQuovaVideoController::volume(PCVolumeSlider* slider)
{
    if (!m_movie || !slider)
        return;
    if (m_movie->isMuted())
        setMovieMuted(false);
    m_movie->setVolume(slider->doubleValue());
}

void PCQuovaVideoController::seekProgress(PCQUOVAPlayerSlider* slider, double progress)
{
    Q_UNUSED(slider)
    postDeleteState(1);
    m_currentDuration = progress;
    if (progress == 0)
        return;
    clearMovie();
    m_isSeek = true;
    if (m_movie)
        m_movie->setPosition(progress * m_movieDuration);
}

void PCQuovaVideoController::seekQuovaIndex(PCQUOVAPlayerSlider* slider, qint64 index)
{
    Q_UNUSED(slider)
    const int frames = frameCount();
    if (frames == 1) {
        index = coverIndex();
        m_movieIndex = index;
        m_currentDuration = m_movieDuration * double(index);
        if (m_movie)
            m_movie->setPosition(m_currentDuration);
        return;
    }
    m_movieIndex = index;
    m_currentDuration = frames > 0 ? m_movieDuration * double(index) / double(frames) : 0.0;
    if (m_currentDuration == 0)
        return;
    if (m_movie)
        m_movie->setPosition(m_currentDuration);
}
