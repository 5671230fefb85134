#include "QVQuovaPlayerViewController.h"

#include "PCHoverButton.h"
#include "PCQUOVAExtractor.h"
#include "PCQUOVAPlayerSlider.h"
#include "PCSettings.h"
#include "PCVolumeCheckBox.h"
#include "PCVolumeSlider.h"
#include "QVPlayerArtwork.h"
#include "QVVideoPlayerViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

#include <cmath>

namespace {

using QuovaMethod = QVQuovaPlayerViewControllerDelegate::Method;

// Whole seconds of a time; nothing below 0, nothing that is not a number.
qint64 quovaWholeSeconds(double seconds, bool round)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    return round ? std::llround(seconds) : qint64(seconds);
}

} // namespace

void QVQuovaMuteButton::setMute(bool mute)
{
    m_mute = mute;
    if (m_button)
        m_button->setMute(mute);
}

void QVQuovaMuteButton::setVolume(double volume)
{
    m_volume = volume;
    if (m_button)
        m_button->setVolume(volume);
}

void QVQuovaMuteButton::setShownBy(PCVolumeCheckBox* button)
{
    m_button = button;
    if (m_button) {
        m_button->setVolume(m_volume);
        m_button->setMute(m_mute);
    }
}

QVQuovaPlayerViewController::QVQuovaPlayerViewController()
{
    m_volume = PCSettings::videoVolume();
    if (m_volume < 0)
        m_volume = 0.5;
    m_muteButn.setMute(PCSettings::isVideoMute());
    m_muteButn.setVolume(m_volume);
    m_playedText = playingTimeText(0);
    m_remainingText = remainTimeText(0, 0);
}

QVQuovaPlayerViewController::~QVQuovaPlayerViewController() = default;

std::unique_ptr<QWidget> QVQuovaPlayerViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("quovaPlayerControls"));
    view->resize(640, QVVideoPlayerViewController::ViewHeight);
    auto* layout = new QHBoxLayout(view.get());
    layout->setContentsMargins(12, 0, 12, 0);
    m_replay = new PCHoverButton(view.get());
    m_replay->setObjectName(QStringLiteral("replayButn"));
    m_replay->setToolTip(QStringLiteral("Replay"));
    m_replay->setFixedSize(28, 28);
    m_playedLabel = new QLabel(view.get());
    m_playedLabel->setObjectName(QStringLiteral("quovaTimeField"));
    // The strip's own slider: laid out with the player, without a knob.
    m_progressSlider = new PCQUOVAPlayerSlider(view.get(), PCQUOVAPlayerSlider::Origin::InterfaceFile);
    m_progressSlider->setObjectName(QStringLiteral("quovaProgress"));
    m_progressSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_progressSlider->setFixedHeight(20);
    m_remainingLabel = new QLabel(view.get());
    m_remainingLabel->setObjectName(QStringLiteral("quovaDurationField"));
    m_mute = new PCVolumeCheckBox(view.get());
    m_mute->setObjectName(QStringLiteral("muteButn"));
    m_mute->setFixedSize(20, 20);
    m_volumeSlider = new PCVolumeSlider(view.get());
    m_volumeSlider->setObjectName(QStringLiteral("volumeSlider"));
    m_volumeSlider->setFixedSize(80, 20);
    for (QWidget* part : {static_cast<QWidget*>(m_replay.data()), static_cast<QWidget*>(m_playedLabel.data()),
                          static_cast<QWidget*>(m_progressSlider.data()),
                          static_cast<QWidget*>(m_remainingLabel.data()), static_cast<QWidget*>(m_mute.data()),
                          static_cast<QWidget*>(m_volumeSlider.data())})
        layout->addWidget(part);
    return view;
}

void QVQuovaPlayerViewController::viewDidLoad()
{
    for (QLabel* field : {m_playedLabel.data(), m_remainingLabel.data()}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::WindowText, QVVideoPlayerViewController::timeTextColor());
        field->setPalette(palette);
    }
    m_playedLabel->setText(m_playedText);
    m_remainingLabel->setText(m_remainingText);
    setupButton(m_replay, QStringLiteral("quova_replay_normal"), QStringLiteral("quova_replay_hover"),
                QStringLiteral("quova_replay_hover"));
    connect(m_replay, &QAbstractButton::clicked, this, [this] { replayAction(); });
    connect(m_mute, &QAbstractButton::clicked, this, [this] { muteAction(); });
    m_volumeSlider->setSelector([this](PCSlider* slider) { volumeAction(slider->doubleValue()); }, this);

    // An unset volume starts at half and is kept from then on.
    float volume = PCSettings::videoVolume();
    if (volume < 0)
        volume = 0.5f;
    PCSettings::setVideoVolume(volume);
    m_muteButn.setVolume(double(volume));
    m_muteButn.setMute(PCSettings::isVideoMute());
    m_muteButn.setShownBy(m_mute);
    setVolumeSlider(m_muteButn.isMute() ? 0.0 : double(volume));
    showSlider();
}

bool QVQuovaPlayerViewController::singleFrame() const
{
    return m_frameCount == 1;
}

bool QVQuovaPlayerViewController::answers(QuovaMethod method) const
{
    return m_delegate && m_delegate->answers(method);
}

void QVQuovaPlayerViewController::updatePlayerSlider()
{
    m_frameCount = m_extractor ? m_extractor->frameCount() : 0;
    if (m_frameCount <= 0) {
        // The segment count stays as it was: without a marker it is not
        // looked at.
        m_coverMark = -1;
        m_showThumb = true;
    } else if (m_frameCount == 1) {
        m_segments = 4;
        m_coverMark = 1;
        m_showThumb = false;
    } else {
        m_segments = m_frameCount;
        m_coverMark = m_extractor->coverIndex();
        m_showThumb = true;
    }
    m_progress = 0;
    showSlider();
}

void QVQuovaPlayerViewController::showSlider()
{
    if (!m_progressSlider)
        return;
    m_progressSlider->setQuovaCount(m_segments);
    m_progressSlider->setCoverIndex(m_coverMark);
    m_progressSlider->setShowThumbImage(m_showThumb);
    m_progressSlider->setDoubleValue(m_progress);
    // A single shot has nothing to seek to: its slider sends nothing.
    if (!singleFrame())
        m_progressSlider->setSelector([this](PCSlider* slider) { seekAction(slider->doubleValue()); }, this);
    m_progressSlider->update();
}

void QVQuovaPlayerViewController::updateMovieTimeField(double seconds)
{
    m_playedText = playingTimeText(seconds);
    m_remainingText = remainTimeText(m_total, seconds);
    if (m_playedLabel)
        m_playedLabel->setText(m_playedText);
    if (m_remainingLabel)
        m_remainingLabel->setText(m_remainingText);
}

void QVQuovaPlayerViewController::updateMovieTimeProgress(double seconds)
{
    if (singleFrame())
        return;
    setQuovaProgress(m_total > 0 ? double(float(seconds / m_total)) : 0);
}

void QVQuovaPlayerViewController::updateMovieDuration(double seconds)
{
    updateMovieTimeField(seconds);
    updateMovieTimeProgress(seconds);
}

QString QVQuovaPlayerViewController::playingTimeText(double seconds)
{
    // Rounded before the split, so that 59.6 s reads "01:00", never "00:60".
    const qint64 whole = quovaWholeSeconds(seconds, true);
    return QString::asprintf("%02lld:%02lld", (whole % 3600) / 60, whole % 60);
}

QString QVQuovaPlayerViewController::remainTimeText(double total, double seconds)
{
    const qint64 left = quovaWholeSeconds(total - seconds, false);
    return QString::asprintf("-%02lld:%02lld", left / 60, left % 60);
}

void QVQuovaPlayerViewController::setMoviePlayingTime(double seconds, QLabel* field)
{
    if (field)
        field->setText(playingTimeText(seconds));
}

void QVQuovaPlayerViewController::setMovieRemainTime(double seconds, QLabel* field) const
{
    if (field)
        field->setText(remainTimeText(m_total, seconds));
}

void QVQuovaPlayerViewController::setupButton(PCHoverButton* button, const QString& normal, const QString& hover,
                                              const QString& down)
{
    button->setNormalImage(QVPlayerArtwork::image(normal));
    button->setHoverImage(QVPlayerArtwork::image(hover));
    button->setDownImage(QVPlayerArtwork::image(down));
    button->setImage(button->normalImage());
}

double QVQuovaPlayerViewController::quovaProgress() const
{
    return m_progress;
}

void QVQuovaPlayerViewController::setQuovaProgress(double value)
{
    m_progress = std::clamp(value, 0.0, 1.0);
    if (m_progressSlider) {
        m_progressSlider->setDoubleValue(m_progress);
        m_progressSlider->update();
    }
}

double QVQuovaPlayerViewController::volumeSlider() const
{
    return m_volume;
}

void QVQuovaPlayerViewController::setVolumeSlider(double value)
{
    m_volume = std::clamp(value, 0.0, 1.0);
    if (m_volumeSlider)
        m_volumeSlider->setDoubleValue(m_volume);
}

QString QVQuovaPlayerViewController::playedTimeText() const
{
    return m_playedText;
}

QString QVQuovaPlayerViewController::remainingTimeText() const
{
    return m_remainingText;
}

PCQUOVAPlayerSlider* QVQuovaPlayerViewController::progressSlider()
{
    view();
    return m_progressSlider;
}

PCHoverButton* QVQuovaPlayerViewController::replayButn()
{
    view();
    return m_replay;
}

PCVolumeCheckBox* QVQuovaPlayerViewController::muteCheckBox()
{
    view();
    return m_mute;
}

PCVolumeSlider* QVQuovaPlayerViewController::volumeSliderControl()
{
    view();
    return m_volumeSlider;
}

QLabel* QVQuovaPlayerViewController::quovaTimeField()
{
    view();
    return m_playedLabel;
}

QLabel* QVQuovaPlayerViewController::quovaDurationField()
{
    view();
    return m_remainingLabel;
}

void QVQuovaPlayerViewController::replayAction()
{
    if (answers(QuovaMethod::replay))
        m_delegate->replay(this);
}

void QVQuovaPlayerViewController::muteAction()
{
    if (answers(QuovaMethod::mute))
        m_delegate->mute(this);
}

void QVQuovaPlayerViewController::volumeAction(double value)
{
    setVolumeSlider(value);
    if (answers(QuovaMethod::volume))
        m_delegate->volume(this, m_volume);
}

void QVQuovaPlayerViewController::seekAction(double value)
{
    // A single shot's slider sends nothing, whoever asks.
    if (singleFrame())
        return;
    setQuovaProgress(value);
    if (answers(QuovaMethod::seek))
        m_delegate->seek(this, m_progress);
}
