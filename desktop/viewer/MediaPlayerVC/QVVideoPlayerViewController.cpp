#include "QVVideoPlayerViewController.h"

#include "PCPlayerSlider.h"
#include "PCSettings.h"
#include "PCVolumeCheckBox.h"
#include "PCVolumeSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include <cmath>

namespace {

QToolButton* videoControlButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const char* tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(QString::fromLatin1(tip));
    button->setAutoRaise(true);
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

    m_play = videoControlButton(view.get(), "playButn", QStyle::SP_MediaPlay, "Play");
    m_pause = videoControlButton(view.get(), "pauseButn", QStyle::SP_MediaPause, "Pause");
    m_played = new QLabel(view.get());
    m_played->setObjectName(QStringLiteral("playedTimeField"));
    m_progress = new PCPlayerSlider(view.get());
    m_progress->setObjectName(QStringLiteral("progressSlider"));
    m_progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_progress->setFixedHeight(12);
    m_remaining = new QLabel(view.get());
    m_remaining->setObjectName(QStringLiteral("remainingTimeField"));
    m_mute = new PCVolumeCheckBox(view.get());
    m_mute->setObjectName(QStringLiteral("muteButn"));
    m_mute->setFixedSize(20, 20);
    m_volume = new PCVolumeSlider(view.get());
    m_volume->setObjectName(QStringLiteral("volumeSlider"));
    m_volume->setFixedSize(80, 12);
    m_expand = videoControlButton(view.get(), "expandButn", QStyle::SP_TitleBarMaxButton, "Full screen");
    m_collapse = videoControlButton(view.get(), "collapseButn", QStyle::SP_TitleBarNormalButton, "Exit full screen");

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
    m_pause->hide();
    m_collapse->hide();
    m_played->setText(playedTimeText(0));
    m_remaining->setText(remainingTimeText(m_movieDuration, 0));

    // The buttons swap first: a page that ends the movie instead of playing
    // it shows the play button again.
    connect(m_play, &QAbstractButton::clicked, this, [this] {
        swapPlayButtons(false);
        if (m_delegate)
            m_delegate->playVideoAction(this);
    });
    connect(m_pause, &QAbstractButton::clicked, this, [this] {
        swapPlayButtons(true);
        if (m_delegate)
            m_delegate->pauseVideoAction(this);
    });
    connect(m_mute, &QAbstractButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->muteVideoAction(this);
    });
    connect(m_expand, &QAbstractButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->enterFullScreenAction(this);
    });
    connect(m_collapse, &QAbstractButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->exitFullScreenAction(this);
    });
    m_progress->setSelector(
        [this](PCSlider* slider) {
            if (m_delegate)
                m_delegate->seekVideoAction(this, slider->doubleValue());
        },
        this);
    m_volume->setSelector(
        [this](PCSlider* slider) {
            if (m_delegate)
                m_delegate->volumeVideoAction(this, slider->doubleValue());
        },
        this);

    // An unset volume starts at half and is kept from then on.
    float volume = PCSettings::videoVolume();
    if (volume < 0) {
        volume = 0.5f;
        PCSettings::setVideoVolume(volume);
    }
    const bool mute = PCSettings::isVideoMute();
    m_volume->setDoubleValue(double(volume));
    m_mute->setVolume(double(volume));
    m_mute->setMute(mute);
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
    m_progress->setDoubleValue(m_movieDuration > 0 ? position / m_movieDuration : 0.0);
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
    m_expand->setIcon(m_expand->style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    m_collapse->setIcon(m_collapse->style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    m_expand->setDown(false);
    m_collapse->setDown(false);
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
