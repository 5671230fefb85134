#include "QVQuovaPlayerViewController.h"

#include "PCQUOVAExtractor.h"
#include "PCSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QWidget>

#include <cmath>

namespace {

// Whole seconds as hours, minutes and seconds; rounding first keeps 59.6 s
// from showing as "00:00:60".
QString clockText(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    return QString::asprintf("%02lld:%02lld:%02lld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

} // namespace

QVQuovaPlayerViewController::QVQuovaPlayerViewController()
{
    m_volume = PCSettings::videoVolume();
    m_muteButn.setMute(PCSettings::isVideoMute());
    m_muteButn.setVolume(m_volume);
}

QVQuovaPlayerViewController::~QVQuovaPlayerViewController() = default;

std::unique_ptr<QWidget> QVQuovaPlayerViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setFixedHeight(80);
    auto* layout = new QHBoxLayout(view.get());
    auto* replay = new QPushButton(view.get());
    replay->setObjectName(QStringLiteral("replayButn"));
    auto* mute = new QPushButton(view.get());
    mute->setObjectName(QStringLiteral("muteButn"));
    m_playedLabel = new QLabel(m_playedText, view.get());
    m_progressSlider = new QSlider(Qt::Horizontal, view.get());
    m_progressSlider->setRange(0, sliderSteps);
    m_progressSlider->setValue(int(std::lround(m_progress * sliderSteps)));
    m_remainingLabel = new QLabel(m_remainingText, view.get());
    m_volumeSlider = new QSlider(Qt::Horizontal, view.get());
    m_volumeSlider->setRange(0, sliderSteps);
    m_volumeSlider->setValue(int(std::lround(m_volume * sliderSteps)));
    layout->addWidget(replay);
    layout->addWidget(m_playedLabel);
    layout->addWidget(m_progressSlider, 1);
    layout->addWidget(m_remainingLabel);
    layout->addWidget(mute);
    layout->addWidget(m_volumeSlider);
    QObject::connect(replay, &QPushButton::clicked, this, [this] { replayAction(); });
    QObject::connect(mute, &QPushButton::clicked, this, [this] { muteAction(); });
    QObject::connect(m_progressSlider, &QSlider::sliderMoved, this,
                     [this](int value) { seekAction(double(value) / sliderSteps); });
    QObject::connect(m_volumeSlider, &QSlider::sliderMoved, this,
                     [this](int value) { volumeAction(double(value) / sliderSteps); });
    return view;
}

bool QVQuovaPlayerViewController::singleFrame() const
{
    return m_frameCount == 1;
}

void QVQuovaPlayerViewController::updatePlayerSlider()
{
    m_frameCount = m_extractor ? m_extractor->frameCount() : 0;
    if (m_frameCount <= 0) {
        m_segments = 0;
        m_coverMark = -1;
    } else if (m_frameCount == 1) {
        m_segments = 4;
        m_coverMark = 1;
    } else {
        m_segments = m_frameCount;
        m_coverMark = m_extractor->coverIndex();
    }
    if (m_progressSlider) {
        m_progressSlider->setTickPosition(m_segments > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
        m_progressSlider->setTickInterval(m_segments > 0 ? sliderSteps / m_segments : 0);
    }
}

void QVQuovaPlayerViewController::updateMovieTimeField(double seconds)
{
    m_playedText = clockText(std::llround(seconds));
    m_remainingText = QStringLiteral("- ") + clockText(qint64(std::max(m_total - seconds, 0.0)));
    if (m_playedLabel)
        m_playedLabel->setText(m_playedText);
    if (m_remainingLabel)
        m_remainingLabel->setText(m_remainingText);
}

void QVQuovaPlayerViewController::updateMovieTimeProgress(double seconds)
{
    if (singleFrame())
        return;
    setQuovaProgress(m_total > 0 ? seconds / m_total : 0);
}

void QVQuovaPlayerViewController::updateMovieDuration(double seconds)
{
    updateMovieTimeField(seconds);
    updateMovieTimeProgress(seconds);
}

double QVQuovaPlayerViewController::quovaProgress() const
{
    return m_progress;
}

void QVQuovaPlayerViewController::setQuovaProgress(double value)
{
    m_progress = std::clamp(value, 0.0, 1.0);
    if (m_progressSlider) {
        const QSignalBlocker quiet(m_progressSlider);
        m_progressSlider->setValue(int(std::lround(m_progress * sliderSteps)));
    }
}

double QVQuovaPlayerViewController::volumeSlider() const
{
    return m_volume;
}

void QVQuovaPlayerViewController::setVolumeSlider(double value)
{
    m_volume = std::clamp(value, 0.0, 1.0);
    if (m_volumeSlider) {
        const QSignalBlocker quiet(m_volumeSlider);
        m_volumeSlider->setValue(int(std::lround(m_volume * sliderSteps)));
    }
}

QString QVQuovaPlayerViewController::playedTimeText() const
{
    return m_playedText;
}

QString QVQuovaPlayerViewController::remainingTimeText() const
{
    return m_remainingText;
}

void QVQuovaPlayerViewController::replayAction()
{
    if (m_delegate)
        m_delegate->replay(this);
}

void QVQuovaPlayerViewController::muteAction()
{
    if (m_delegate)
        m_delegate->mute(this);
}

void QVQuovaPlayerViewController::volumeAction(double value)
{
    setVolumeSlider(value);
    if (m_delegate)
        m_delegate->volume(this, m_volume);
}

void QVQuovaPlayerViewController::seekAction(double value)
{
    setQuovaProgress(value);
    if (m_delegate)
        m_delegate->seek(this, m_progress);
}
