#include "QVVideoPlayerViewController.h"

#include "PCHoverButton.h"
#include "PCPlayerSlider.h"
#include "PCSettings.h"
#include "PCVolumeCheckBox.h"
#include "PCVolumeSlider.h"
#include "QVPlayerArtwork.h"

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

namespace {

using VideoMethod = QVVideoPlayerViewControllerDelegate::Method;

PCHoverButton* videoControlButton(QWidget* parent, const char* name, const char* tip)
{
    auto* button = new PCHoverButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(tip));
    button->setFixedSize(28, 28);
    return button;
}

QString videoClockText(long long seconds)
{
    return QString::asprintf("%02lld:%02lld:%02lld", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

} // namespace

QVVideoPlayerViewController::QVVideoPlayerViewController() = default;

QVVideoPlayerViewController::~QVVideoPlayerViewController() = default;

std::unique_ptr<QWidget> QVVideoPlayerViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("videoPlayerControls"));
    view->resize(640, ViewHeight);
    auto* row = new QHBoxLayout(view.get());
    row->setContentsMargins(12, 0, 12, 0);

    m_play = videoControlButton(view.get(), "playButn", "Play");
    m_pause = videoControlButton(view.get(), "pauseButn", "Pause");
    m_played = new QLabel(view.get());
    m_played->setObjectName(QStringLiteral("playedTimeField"));
    m_progress = new PCPlayerSlider(view.get());
    m_progress->setObjectName(QStringLiteral("progressSlider"));
    m_progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The track is the slider less 6 above and below.
    m_progress->setFixedHeight(20);
    m_remaining = new QLabel(view.get());
    m_remaining->setObjectName(QStringLiteral("remainingTimeField"));
    m_mute = new PCVolumeCheckBox(view.get());
    m_mute->setObjectName(QStringLiteral("muteButn"));
    m_mute->setFixedSize(20, 20);
    m_volume = new PCVolumeSlider(view.get());
    m_volume->setObjectName(QStringLiteral("volumeSlider"));
    m_volume->setFixedSize(80, 20);
    m_expand = videoControlButton(view.get(), "expandButn", "Full screen");
    m_collapse = videoControlButton(view.get(), "collapseButn", "Exit full screen");

    for (QWidget* part : {static_cast<QWidget*>(m_play), static_cast<QWidget*>(m_pause),
                          static_cast<QWidget*>(m_played), static_cast<QWidget*>(m_progress),
                          static_cast<QWidget*>(m_remaining), static_cast<QWidget*>(m_mute),
                          static_cast<QWidget*>(m_volume), static_cast<QWidget*>(m_expand),
                          static_cast<QWidget*>(m_collapse)})
        row->addWidget(part);
    return view;
}

void QVVideoPlayerViewController::viewDidLoad()
{
    for (QLabel* field : {m_played, m_remaining}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::WindowText, timeTextColor());
        field->setPalette(palette);
    }
    setupButton(m_expand, QStringLiteral("icon_player_video_fullscreen_normal"),
                QStringLiteral("icon_player_video_fullscreen_down"), QStringLiteral("icon_player_video_fullscreen_down"),
                {});
    setupButton(m_collapse, QStringLiteral("icon_player_video_normal_normal"),
                QStringLiteral("icon_player_video_normal_down"), QStringLiteral("icon_player_video_normal_down"), {});
    setupButton(m_pause, QStringLiteral("icon_player_pause_normal"), QStringLiteral("icon_player_pause_hover"),
                QStringLiteral("icon_player_pause_hover"), {});
    setupButton(m_play, QStringLiteral("icon_player_play_normal"), QStringLiteral("icon_player_play_hover"),
                QStringLiteral("icon_player_play_hover"), {});
    m_played->setText(playedTimeText(0));
    m_remaining->setText(remainingTimeText(m_movieDuration, 0));

    m_progress->setDoubleValue(0);
    connect(m_play, &QAbstractButton::clicked, this, [this] { play(); });
    connect(m_pause, &QAbstractButton::clicked, this, [this] { pause(); });
    connect(m_mute, &QAbstractButton::clicked, this, [this] { mute(); });
    connect(m_expand, &QAbstractButton::clicked, this, [this] { enterFullScreen(); });
    connect(m_collapse, &QAbstractButton::clicked, this, [this] { exitFullScreen(); });
    m_progress->setSelector([this](PCSlider*) { seek(); }, this);
    m_volume->setSelector([this](PCSlider*) { volume(); }, this);

    // An unset volume starts at half and is kept from then on.
    float volume = PCSettings::videoVolume();
    if (volume < 0)
        volume = 0.5f;
    m_volume->setDoubleValue(double(volume));
    PCSettings::setVideoVolume(volume);
    m_mute->setVolume(double(volume));
    const bool mute = PCSettings::isVideoMute();
    m_mute->setMute(mute);
    if (mute)
        m_volume->setDoubleValue(0);

    m_play->show();
    m_pause->hide();
    setVideoPlayMode(0);
}

bool QVVideoPlayerViewController::answers(VideoMethod method) const
{
    return m_delegate && m_delegate->answers(method);
}

void QVVideoPlayerViewController::enterFullScreen()
{
    if (!answers(VideoMethod::enterFullScreenAction))
        return;
    setVideoPlayMode(1);
    m_delegate->enterFullScreenAction(this);
    setVideoPlayModeNormalImage();
}

void QVVideoPlayerViewController::exitFullScreen()
{
    if (!answers(VideoMethod::exitFullScreenAction))
        return;
    setVideoPlayMode(0);
    m_delegate->exitFullScreenAction(this);
    setVideoPlayModeNormalImage();
}

void QVVideoPlayerViewController::play()
{
    if (!answers(VideoMethod::playVideoAction))
        return;
    // The buttons swap first: a page that ends the movie instead of playing
    // it shows the play button again.
    swapPlayButtons(false);
    m_delegate->playVideoAction(this);
}

void QVVideoPlayerViewController::pause()
{
    if (!answers(VideoMethod::pauseVideoAction))
        return;
    swapPlayButtons(true);
    m_delegate->pauseVideoAction(this);
}

void QVVideoPlayerViewController::mute()
{
    // The delegate sets the button and the slider.
    if (answers(VideoMethod::muteVideoAction))
        m_delegate->muteVideoAction(this);
}

void QVVideoPlayerViewController::volume()
{
    if (answers(VideoMethod::volumeVideoAction))
        m_delegate->volumeVideoAction(this, float(m_volume->doubleValue()));
}

void QVVideoPlayerViewController::seek()
{
    if (answers(VideoMethod::seekVideoAction))
        m_delegate->seekVideoAction(this, float(m_progress->doubleValue()));
}

void QVVideoPlayerViewController::setupButton(PCHoverButton* button, const QString& normal, const QString& hover,
                                              const QString& down, const QString& disable)
{
    button->setNormalImage(QVPlayerArtwork::image(normal));
    button->setHoverImage(QVPlayerArtwork::image(hover));
    button->setDownImage(QVPlayerArtwork::image(down));
    button->setDisableImage(QVPlayerArtwork::image(disable));
    button->setImage(button->normalImage());
}

QColor QVVideoPlayerViewController::timeTextColor()
{
    return QColor::fromRgbF(48.0f / 255.0f, 48.0f / 255.0f, 48.0f / 255.0f, 1.0f);
}

void QVVideoPlayerViewController::swapPlayButtons(bool showPlay)
{
    view();
    m_play->setVisible(showPlay);
    m_pause->setVisible(!showPlay);
}

void QVVideoPlayerViewController::playStartOrFinished(bool finished)
{
    view();
    m_playMode = 0;
    swapPlayButtons(finished);
    m_progress->setDoubleValue(0);
}

void QVVideoPlayerViewController::setMovieDuration(double seconds)
{
    m_movieDuration = seconds;
}

void QVVideoPlayerViewController::updateMovieDuration(double position)
{
    view();
    m_played->setText(playedTimeText(position));
    m_remaining->setText(remainingTimeText(m_movieDuration, position));
    m_progress->setDoubleValue(m_movieDuration > 0 ? float(position / m_movieDuration) : 0.0f);
    m_progress->update();
}

void QVVideoPlayerViewController::setVideoPlayMode(int mode)
{
    view();
    m_videoPlayMode = mode;
    m_expand->setVisible(mode == 0);
    m_collapse->setVisible(mode != 0);
}

void QVVideoPlayerViewController::setVideoPlayModeNormalImage()
{
    view();
    m_expand->setImage(m_expand->normalImage());
    m_collapse->setImage(m_collapse->normalImage());
}

QString QVVideoPlayerViewController::playedTimeText(double position)
{
    // Rounded before the split, so that 59.6 s reads one minute and never
    // "00:00:60".
    const long long seconds = std::isfinite(position) && position > 0 ? std::llround(position) : 0;
    return videoClockText(seconds);
}

QString QVVideoPlayerViewController::remainingTimeText(double duration, double position)
{
    const double left = duration - position;
    const long long seconds = std::isfinite(left) && left > 0 ? static_cast<long long>(left) : 0;
    return QStringLiteral("- ") + videoClockText(seconds);
}

void QVVideoPlayerViewController::setMoviePlayingTime(double seconds, QLabel* field)
{
    if (field)
        field->setText(playedTimeText(seconds));
}

void QVVideoPlayerViewController::setMovieRemainTime(double seconds, QLabel* field)
{
    if (field)
        field->setText(remainingTimeText(seconds, 0));
}

PCVolumeSlider* QVVideoPlayerViewController::volumeSlider()
{
    view();
    return m_volume;
}

PCVolumeCheckBox* QVVideoPlayerViewController::muteButn()
{
    view();
    return m_mute;
}

PCPlayerSlider* QVVideoPlayerViewController::progressSlider()
{
    view();
    return m_progress;
}

QAbstractButton* QVVideoPlayerViewController::playButton()
{
    view();
    return m_play;
}

QAbstractButton* QVVideoPlayerViewController::pauseButton()
{
    view();
    return m_pause;
}

QAbstractButton* QVVideoPlayerViewController::expandButton()
{
    view();
    return m_expand;
}

QAbstractButton* QVVideoPlayerViewController::collapseButton()
{
    view();
    return m_collapse;
}

QLabel* QVVideoPlayerViewController::playedTimeField()
{
    view();
    return m_played;
}

QLabel* QVVideoPlayerViewController::remainingTimeField()
{
    view();
    return m_remaining;
}
