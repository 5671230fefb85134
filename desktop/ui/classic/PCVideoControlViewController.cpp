#include "PCVideoControlViewController.h"

#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "OBLNotificationCenter.h"
#include "OBLPresenter.h"
#include "PCHoverButton.h"
#include "PCMovieParser.h"
#include "PCQTMovieView.h"
#include "PCSettings.h"
#include "PCSlider.h"
#include "PCVolumeCheckBox.h"
#include "QVMessageBox.h"
#include "QVMoviePlayerPort.h"
#include "QVPlayerArtwork.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

namespace {

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

PCHoverButton* barButton(QWidget* parent, const char* name)
{
    auto* button = new PCHoverButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(28, 28);
    return button;
}

QLabel* barField(QWidget* parent, const char* name)
{
    auto* field = new QLabel(parent);
    field->setObjectName(QString::fromLatin1(name));
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    field->setPalette(palette);
    return field;
}

struct ClockParts
{
    long h = 0;
    long m = 0;
    long s = 0;
};

// Hours and minutes from the whole seconds, the seconds left over cut.
ClockParts clockParts(double x)
{
    ClockParts parts;
    parts.h = long(x / 3600);
    parts.m = (long(x) % 3600) / 60;
    parts.s = long(x - 3600.0 * double(parts.h) - 60.0 * double(parts.m));
    return parts;
}

} // namespace

PCVideoControlViewController::PCVideoControlViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    m_observers.append(center->addObserver(
        QString::fromLatin1(PC_NOTIFICATIONPAUSEVIDEO), [this](const OBLNotification&) { pauseVideo(); },
        OBLNotificationCenter::Delivery::MainThread));
    m_observers.append(center->addObserver(
        QString::fromLatin1(PC_NOTIFICATIONCHANGEVIDEOASPECT), [this](const OBLNotification&) { changeVideoAspect(); },
        OBLNotificationCenter::Delivery::MainThread));
}

PCVideoControlViewController::~PCVideoControlViewController()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    for (const quint64 id : std::as_const(m_observers))
        center->removeObserver(id);
    clearMovie();
}

QVMoviePlayerPort* PCVideoControlViewController::movie() const
{
    return m_movieView ? m_movieView->movie() : nullptr;
}

std::unique_ptr<QWidget> PCVideoControlViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(nibName());
    view->resize(640, 60);
    auto* column = new QVBoxLayout(view.get());
    column->setContentsMargins(12, 4, 12, 4);
    column->setSpacing(2);
    auto* top = new QHBoxLayout;
    auto* bottom = new QHBoxLayout;
    column->addLayout(top);
    column->addLayout(bottom);

    m_movieNameField = barField(view.get(), "movieNameField");
    m_movieTimeField = barField(view.get(), "movieTimeField");
    m_movieDurationField = barField(view.get(), "movieDurationField");
    m_movieProgress = new PCSlider(view.get());
    m_movieProgress->setObjectName(QStringLiteral("movieProgress"));
    m_movieProgress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_movieProgress->setFixedHeight(16);
    top->addWidget(m_movieTimeField);
    top->addWidget(m_movieProgress, 1);
    top->addWidget(m_movieDurationField);

    m_perviousButn = barButton(view.get(), "perviousButn");
    m_playButn = barButton(view.get(), "playButn");
    m_pauseButn = barButton(view.get(), "pauseButn");
    m_nextButn = barButton(view.get(), "nextButn");
    m_muteButn = new PCVolumeCheckBox(view.get());
    m_muteButn->setObjectName(QStringLiteral("muteButn"));
    m_muteButn->setFixedSize(20, 20);
    m_volumeSlider = new PCSlider(view.get());
    m_volumeSlider->setObjectName(QStringLiteral("volumeSlider"));
    m_volumeSlider->setFixedSize(80, 16);
    m_expandButn = barButton(view.get(), "expandButn");
    m_collapseButn = barButton(view.get(), "collapseButn");
    bottom->addWidget(m_movieNameField, 1);
    for (QWidget* part : {static_cast<QWidget*>(m_perviousButn), static_cast<QWidget*>(m_playButn),
                          static_cast<QWidget*>(m_pauseButn), static_cast<QWidget*>(m_nextButn)})
        bottom->addWidget(part);
    bottom->addStretch(1);
    for (QWidget* part : {static_cast<QWidget*>(m_muteButn), static_cast<QWidget*>(m_volumeSlider),
                          static_cast<QWidget*>(m_expandButn), static_cast<QWidget*>(m_collapseButn)})
        bottom->addWidget(part);
    return view;
}

void PCVideoControlViewController::viewDidLoad()
{
    setupButton(m_expandButn, QStringLiteral("icon_player_video_fullscreen_normal"), {},
                QStringLiteral("icon_player_video_fullscreen_down"));
    setupButton(m_collapseButn, QStringLiteral("icon_player_video_normal_normal"), {},
                QStringLiteral("icon_player_video_normal_down"));
    setupButton(m_perviousButn, QStringLiteral("icon_player_back_normal"), QStringLiteral("icon_player_back_hover"),
                QStringLiteral("icon_player_back_down"));
    setupButton(m_nextButn, QStringLiteral("icon_player_forward_normal"),
                QStringLiteral("icon_player_forward_hover"), QStringLiteral("icon_player_forward_down"));
    setupButton(m_playButn, QStringLiteral("icon_player_play_normal"), QStringLiteral("icon_player_play_hover"),
                QStringLiteral("icon_player_play_down"));
    setupButton(m_pauseButn, QStringLiteral("icon_player_pause_normal"), QStringLiteral("icon_player_pause_hover"),
                QStringLiteral("icon_player_pause_down"));

    m_movieProgress->setDoubleValue(0);
    m_movieProgress->setSelector([this](PCSlider*) { seek(); }, this);
    connect(m_playButn, &QAbstractButton::clicked, this, [this] { play(); });
    connect(m_pauseButn, &QAbstractButton::clicked, this, [this] { pause(); });
    connect(m_nextButn, &QAbstractButton::clicked, this, [this] { next(); });
    connect(m_perviousButn, &QAbstractButton::clicked, this, [this] { pervious(); });
    connect(m_muteButn, &QAbstractButton::clicked, this, [this] { mute(); });
    connect(m_expandButn, &QAbstractButton::clicked, this, [this] { enterFullScreen(); });
    connect(m_collapseButn, &QAbstractButton::clicked, this, [this] { exitFullScreen(); });
    showPlayButton(true);
    setVideoPlayMode(false);
}

#define PC_VIDEO_BAR_PART(Type, name, member)                                                                          \
    Type* PCVideoControlViewController::name()                                                                        \
    {                                                                                                                  \
        view();                                                                                                        \
        return member;                                                                                                 \
    }
PC_VIDEO_BAR_PART(PCHoverButton, collapseButn, m_collapseButn)
PC_VIDEO_BAR_PART(PCHoverButton, expandButn, m_expandButn)
PC_VIDEO_BAR_PART(PCHoverButton, perviousButn, m_perviousButn)
PC_VIDEO_BAR_PART(PCHoverButton, playButn, m_playButn)
PC_VIDEO_BAR_PART(PCHoverButton, pauseButn, m_pauseButn)
PC_VIDEO_BAR_PART(PCHoverButton, nextButn, m_nextButn)
PC_VIDEO_BAR_PART(QLabel, movieNameField, m_movieNameField)
PC_VIDEO_BAR_PART(QLabel, movieTimeField, m_movieTimeField)
PC_VIDEO_BAR_PART(QLabel, movieDurationField, m_movieDurationField)
PC_VIDEO_BAR_PART(PCSlider, movieProgress, m_movieProgress)
PC_VIDEO_BAR_PART(PCSlider, volumeSlider, m_volumeSlider)
PC_VIDEO_BAR_PART(PCVolumeCheckBox, muteButn, m_muteButn)
#undef PC_VIDEO_BAR_PART

void PCVideoControlViewController::setupButton(PCHoverButton* button, const QString& normal, const QString& hover,
                                               const QString& down)
{
    button->setNormalImage(QVPlayerArtwork::image(normal));
    button->setHoverImage(QVPlayerArtwork::image(hover));
    button->setDownImage(QVPlayerArtwork::image(down));
    button->setImage(button->normalImage());
}

void PCVideoControlViewController::showPlayButton(bool showPlay)
{
    playButn()->setVisible(showPlay);
    pauseButn()->setVisible(!showPlay);
}

void PCVideoControlViewController::setVideoPlayMode(bool fullScreen)
{
    expandButn()->setVisible(!fullScreen);
    collapseButn()->setVisible(fullScreen);
}

void PCVideoControlViewController::activate()
{
    float volume = PCSettings::videoVolume();
    if (volume < 0)
        volume = 0.5f;
    volumeSlider()->setDoubleValue(double(volume));
    m_volumeSlider->setSelector([this](PCSlider*) { this->volume(); }, this);
    PCSettings::setVideoVolume(volume);
    m_muteButn->setVolume(double(volume));
    const bool muted = PCSettings::isVideoMute();
    m_muteButn->setMute(muted);
    if (muted)
        m_volumeSlider->setDoubleValue(0);
}

QString PCVideoControlViewController::moviePlayingTimeText(double seconds)
{
    const ClockParts parts = clockParts(seconds);
    return QString::asprintf("%02ld:%02ld:%02ld", parts.h, parts.m, parts.s);
}

QString PCVideoControlViewController::movieRemainTimeText(double seconds)
{
    const ClockParts parts = clockParts(seconds);
    return QString::asprintf("- %02ld:%02ld:%02ld", parts.h, parts.m, parts.s);
}

void PCVideoControlViewController::setMoviePlayingTime(double seconds, QLabel* field)
{
    if (field)
        field->setText(moviePlayingTimeText(seconds));
}

void PCVideoControlViewController::setMovieRemainTime(double seconds, QLabel* field)
{
    if (field)
        field->setText(movieRemainTimeText(seconds));
}

void PCVideoControlViewController::updateMovieDuration()
{
    movieTime();
}

void PCVideoControlViewController::movieTime()
{
    QVMoviePlayerPort* current = movie();
    if (!current)
        return;
    const double t = current->position();
    setMoviePlayingTime(t, movieTimeField());
    setMovieRemainTime(m_movieDuration - t, m_movieDurationField);
    // A movie without a duration has no position to show.
    m_movieProgress->setDoubleValue(m_movieDuration > 0 ? double(float(t) / float(m_movieDuration)) : 0.0);
}

void PCVideoControlViewController::seek()
{
    QVMoviePlayerPort* current = movie();
    if (!current)
        return;
    current->setPosition(movieProgress()->doubleValue() * m_movieDuration);
    updateMovieDuration();
}

void PCVideoControlViewController::observe(QVMoviePlayerPort* movie)
{
    connect(movie, &QVMoviePlayerPort::loadStateChanged, this,
            [this] { movieState(MovieNotification::LoadStateDidChange); });
    connect(movie, &QVMoviePlayerPort::reachedEnd, this, [this] { movieState(MovieNotification::DidEnd); });
}

void PCVideoControlViewController::clearMovie()
{
    if (QVMoviePlayerPort* current = movie()) {
        current->pause();
        disconnect(current, nullptr, this, nullptr);
        m_movieView->setMovie(nullptr);
    }
    if (m_movie) {
        disconnect(m_movie.get(), nullptr, this, nullptr);
        m_movie->close();
        // Often reached from one of the movie's own signals: it goes once
        // that has returned.
        m_movie.release()->deleteLater();
    }
    m_openedSynchronously = false;
    stopMovieTimer();
}

void PCVideoControlViewController::startMovieTimer(double seconds)
{
    stopMovieTimer();
    const auto interval =
        std::chrono::duration_cast<OBLClock::Duration>(std::chrono::duration<double>(seconds));
    m_timerClock = OBLClock::current();
    m_movieTimerInterval = seconds;
    m_movieTimer = m_timerClock->startTimer(
        interval, OBLClock::TimerThread::Main, [self = QPointer<PCVideoControlViewController>(this)] {
            if (self)
                self->movieTime();
        },
        interval);
}

void PCVideoControlViewController::stopMovieTimer()
{
    if (m_timerClock && m_movieTimer)
        m_timerClock->stopTimer(m_movieTimer);
    m_movieTimer = 0;
    m_movieTimerInterval = 0;
    m_timerClock.reset();
}

void PCVideoControlViewController::applyVolumeSettings(QVMoviePlayerPort* movie)
{
    movie->setMuted(PCSettings::isVideoMute());
    movie->setVolume(double(PCSettings::videoVolume()));
}

void PCVideoControlViewController::playCurrentMovie()
{
    playVideo(m_movieIndex);
}

void PCVideoControlViewController::playVideo(qsizetype index)
{
    if (index < 0 || index >= m_movieArray.size())
        return;
    m_movieIndex = index;
    const PCGalleryContentPtr item = m_movieArray.at(index);
    openVideo(item ? item->galleryPath() : QString());
    if (!movie())
        return;
    setMovieRemainTime(m_movieDuration, movieDurationField());
    setMoviePlayingTime(0, m_movieTimeField);
    m_movieProgress->setDoubleValue(0);
    m_movieProgress->update();
    showPlayButton(false);
    const QString name = item ? item->galleryName() : QString();
    if (isViewLoaded()) {
        setMovieName(name);
    } else {
        OBLPresenter::shared()->performAfterDelay(
            std::chrono::milliseconds(10), [this, name] { setMovieName(name); }, this);
    }
    handleLoadStateChanged();
}

bool PCVideoControlViewController::openVideo(const QString& path)
{
    clearMovie();
    // What the platform could not make a movie of: nothing is said.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return true;
    m_movie = QVMoviePlayerPort::create();
    if (!m_movie)
        return true;
    observe(m_movie.get());
    m_movie->open(path);
    if (m_movieView)
        m_movieView->setMovie(m_movie.get());
    handleLoadStateChanged();
    return true;
}

int PCVideoControlViewController::handleLoadStateChanged()
{
    QVMoviePlayerPort* current = movie();
    if (!current)
        return QVMoviePlayerPort::LoadingMedia;
    const int state = current->loadState();
    if (state < QVMoviePlayerPort::LoadedMedia)
        return state;
    m_movieDuration = current->duration();
    setMovieRemainTime(m_movieDuration, movieDurationField());
    if (state < QVMoviePlayerPort::BufferedMedia || hasMovieTimer())
        return state;
    startMovieTimer(1.0);
    applyVolumeSettings(current);
    showPlayButton(false);
    current->play();
    return state;
}

void PCVideoControlViewController::movieState(MovieNotification notification)
{
    switch (notification) {
    case MovieNotification::DidEnd:
        showPlayButton(true);
        if (m_controlDelegate)
            m_controlDelegate->videoPlayingFinished();
        break;
    case MovieNotification::LoadStateDidChange:
        if (handleLoadStateChanged() != QVMoviePlayerPort::InvalidMedia)
            break;
        // The synchronous path is the second and last try: a movie it opened
        // that fails later would otherwise be opened again without end.
        if (m_openedSynchronously) {
            clearMovie();
            failedToPlay();
        } else {
            playMovie(m_movieIndex);
        }
        break;
    case MovieNotification::Other:
        break;
    }
}

void PCVideoControlViewController::playMovie(qsizetype index)
{
    if (index < 0 || index >= m_movieArray.size())
        return;
    m_movieIndex = index;
    const PCGalleryContentPtr item = m_movieArray.at(index);
    std::unique_ptr<QVMoviePlayerPort> opened = openMovie(item ? item->galleryPath() : QString());
    if (opened) {
        playQTMovie(item, std::move(opened));
        return;
    }
    failedToPlay();
}

void PCVideoControlViewController::failedToPlay()
{
    ShowMessageBox(text("Video_Resolution_Not_Support_Title"), 1, text("IDS_MediaPlayFailed"));
    if (m_controlDelegate)
        m_controlDelegate->videoPlayingFinished();
}

std::unique_ptr<QVMoviePlayerPort> PCVideoControlViewController::openMovie(const QString& path)
{
    clearMovie();
    PCMovieParser parser(path);
    if (path.isEmpty() || !parser.open())
        return nullptr;
    std::unique_ptr<QVMoviePlayerPort> opened = QVMoviePlayerPort::create();
    if (!opened)
        return nullptr;
    observe(opened.get());
    opened->open(path);
    m_movieDuration = parser.getMovieDuration();
    return opened;
}

void PCVideoControlViewController::playQTMovie(const PCGalleryContentPtr& item,
                                               std::unique_ptr<QVMoviePlayerPort> opened)
{
    if (!opened)
        return;
    // Whatever happens next, the bar holds the movie it was given.
    if (m_movie && m_movie != opened)
        clearMovie();
    m_movie = std::move(opened);
    m_openedSynchronously = true;
    if (!m_movieView)
        return;
    m_movieView->setMovie(m_movie.get());
    QVMoviePlayerPort* current = movie();
    if (!current)
        return;
    setMovieRemainTime(m_movieDuration, movieDurationField());
    setMoviePlayingTime(0, m_movieTimeField);
    m_movieProgress->setDoubleValue(0);
    m_movieProgress->update();
    showPlayButton(false);
    const QString name = item ? item->galleryName() : QString();
    m_movieNameField->setText(name);
    m_movieNameField->setToolTip(name);
    startMovieTimer(0.5);
    applyVolumeSettings(current);
    current->play();
}

void PCVideoControlViewController::setMovieName(const QString& name)
{
    movieNameField()->setText(name);
    m_movieNameField->setToolTip(name);
}

void PCVideoControlViewController::play()
{
    QVMoviePlayerPort* current = movie();
    if (!current)
        return;
    // At its end the movie is not started again: its host closes the player.
    if (std::fabs(current->position() - m_movieDuration) < 1.0) {
        if (m_controlDelegate)
            m_controlDelegate->videoPlayingFinished();
        return;
    }
    current->play();
    showPlayButton(false);
}

void PCVideoControlViewController::pause()
{
    if (QVMoviePlayerPort* current = movie())
        current->pause();
    showPlayButton(true);
}

void PCVideoControlViewController::pauseVideo()
{
    if (movie())
        pause();
}

void PCVideoControlViewController::next()
{
    QVMoviePlayerPort* current = movie();
    if (!current)
        return;
    const double rate = current->rate();
    // Stopped, there is no speed to double and no period to refresh at.
    if (rate == MaximumRate || rate <= 0)
        return;
    current->setRate(rate * 2);
    startMovieTimer(1.0 / (rate * 2));
}

void PCVideoControlViewController::pervious()
{
    QVMoviePlayerPort* current = movie();
    if (!current)
        return;
    const double rate = current->rate();
    if (rate == MinimumRate)
        return;
    current->setRate(rate / 2);
    startMovieTimer(1.0);
}

void PCVideoControlViewController::mute()
{
    QVMoviePlayerPort* current = movie();
    if (!current)
        return;
    if (current->isMuted()) {
        current->setMuted(false);
        muteButn()->setMute(false);
        PCSettings::setVideoMute(false);
        m_volumeSlider->setDoubleValue(double(PCSettings::videoVolume()));
    } else {
        current->setMuted(true);
        muteButn()->setMute(true);
        PCSettings::setVideoMute(true);
        m_volumeSlider->setDoubleValue(0);
    }
}

void PCVideoControlViewController::volume()
{
    const double value = volumeSlider()->doubleValue();
    QVMoviePlayerPort* current = movie();
    if (current && current->isMuted()) {
        current->setMuted(false);
        m_muteButn->setMute(false);
        PCSettings::setVideoMute(false);
    }
    if (current)
        current->setVolume(value);
    PCSettings::setVideoVolume(float(value));
    m_muteButn->setVolume(value);
}

void PCVideoControlViewController::changeVideoAspect()
{
    if (!m_movieView)
        return;
    switch (PCSettings::videoPlaybackRatio()) {
    case 0:
        m_movieView->setPreservesAspectRatio(true);
        break;
    case 1:
        m_movieView->setPreservesAspectRatio(false);
        break;
    default:
        break;
    }
}

void PCVideoControlViewController::enterFullScreen()
{
    if (m_controlDelegate)
        m_controlDelegate->enterFullScreenMode();
}

void PCVideoControlViewController::exitFullScreen()
{
    if (m_controlDelegate)
        m_controlDelegate->exitFullScreenMode();
}
