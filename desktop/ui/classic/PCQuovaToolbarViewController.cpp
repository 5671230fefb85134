#include "PCQuovaToolbarViewController.h"

#include "HubrixNotifications.h"
#include "OBLPresenter.h"
#include "PCHoverButton.h"
#include "PCQUOVAExtractor.h"
#include "PCQUOVAPlayerSlider.h"
#include "PCQuovaNotifications.h"
#include "PCSettings.h"
#include "PCVideoControlViewController.h"
#include "PCVolumeCheckBox.h"
#include "PCVolumeSlider.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace {

QLabel* quovaBarField(QWidget* parent, const char* name)
{
    auto* field = new QLabel(parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

// Minutes cut from the seconds, the seconds left over cut.
QString quovaClockText(const char* sign, double seconds)
{
    const int minutes = int(seconds / 60);
    const int rest = int(seconds - 60.0 * double(minutes));
    return QString::fromLatin1(sign) + QString::asprintf("%02d:%02d", minutes, rest);
}

} // namespace

PCQuovaToolbarViewController::PCQuovaToolbarViewController() = default;

PCQuovaToolbarViewController::~PCQuovaToolbarViewController()
{
    if (m_progressObserver)
        OBLNotificationCenter::defaultCenter()->removeObserver(m_progressObserver);
}

std::unique_ptr<QWidget> PCQuovaToolbarViewController::loadView()
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(nibName());
    view->resize(640, 44);
    auto* row = new QHBoxLayout(view.get());
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(6);

    m_replayButn = new PCHoverButton(view.get());
    m_replayButn->setObjectName(QStringLiteral("replayButn"));
    m_replayButn->setFixedSize(28, 28);
    m_quovaNameField = quovaBarField(view.get(), "quovaNameField");
    m_quovaTimeField = quovaBarField(view.get(), "quovaTimeField");
    m_quovaDurationField = quovaBarField(view.get(), "quovaDurationField");
    // Laid out as the bar's own part: no position knob until one is set.
    m_quovaProgress = new PCQUOVAPlayerSlider(view.get(), PCQUOVAPlayerSlider::Origin::InterfaceFile);
    m_quovaProgress->setObjectName(QStringLiteral("quovaProgress"));
    m_quovaProgress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_quovaProgress->setFixedHeight(20);
    m_muteButn = new PCVolumeCheckBox(view.get());
    m_muteButn->setObjectName(QStringLiteral("muteButn"));
    m_muteButn->setFixedSize(20, 20);
    m_volumeSlider = new PCVolumeSlider(view.get());
    m_volumeSlider->setObjectName(QStringLiteral("volumeSlider"));
    m_volumeSlider->setFixedSize(80, 16);

    row->addWidget(m_replayButn);
    row->addWidget(m_quovaNameField);
    row->addWidget(m_quovaTimeField);
    row->addWidget(m_quovaProgress, 1);
    row->addWidget(m_quovaDurationField);
    row->addWidget(m_muteButn);
    row->addWidget(m_volumeSlider);
    return view;
}

void PCQuovaToolbarViewController::viewDidLoad()
{
    setupButton(m_replayButn, QStringLiteral("quova_replay_normal"), QStringLiteral("quova_replay_hover"),
                QStringLiteral("quova_replay_hover"));
    for (QLabel* field : {m_quovaNameField, m_quovaTimeField, m_quovaDurationField}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        field->setPalette(palette);
    }
    connect(m_replayButn, &QAbstractButton::clicked, this, [this] { replayAction(); });
    connect(m_muteButn, &QAbstractButton::clicked, this, [this] { muteAction(); });
    m_progressObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(QUOVAVIDEOPROCESS),
        [self = QPointer<PCQuovaToolbarViewController>(this)](const OBLNotification& notification) {
            if (self)
                self->quovaVideoProgressChanged(notification);
        },
        OBLNotificationCenter::Delivery::MainThread);
}

#define PC_QUOVA_BAR_PART(Type, name, member)                                                                          \
    Type* PCQuovaToolbarViewController::name()                                                                        \
    {                                                                                                                  \
        view();                                                                                                        \
        return member;                                                                                                 \
    }
PC_QUOVA_BAR_PART(PCHoverButton, replayButn, m_replayButn)
PC_QUOVA_BAR_PART(QLabel, quovaNameField, m_quovaNameField)
PC_QUOVA_BAR_PART(QLabel, quovaTimeField, m_quovaTimeField)
PC_QUOVA_BAR_PART(QLabel, quovaDurationField, m_quovaDurationField)
PC_QUOVA_BAR_PART(PCQUOVAPlayerSlider, quovaProgress, m_quovaProgress)
PC_QUOVA_BAR_PART(PCVolumeSlider, volumeSlider, m_volumeSlider)
PC_QUOVA_BAR_PART(PCVolumeCheckBox, muteButn, m_muteButn)
#undef PC_QUOVA_BAR_PART

void PCQuovaToolbarViewController::setupButton(PCHoverButton* button, const QString& normal, const QString& hover,
                                               const QString& down)
{
    PCVideoControlViewController::setupButton(button, normal, hover, down);
}

int PCQuovaToolbarViewController::frameCount() const
{
    return m_quovaExtractor ? m_quovaExtractor->frameCount() : 0;
}

int PCQuovaToolbarViewController::coverIndex() const
{
    return m_quovaExtractor ? m_quovaExtractor->coverIndex() : 0;
}

void PCQuovaToolbarViewController::activate()
{
    PCMediaViewController::activate();
    float volume = PCSettings::videoVolume();
    if (volume < 0)
        volume = 0.5f;
    volumeSlider()->setDoubleValue(double(volume));
    m_volumeSlider->setSelector([this](PCSlider*) { volumeAction(); }, this);
    PCSettings::setVideoVolume(volume);
    m_muteButn->setVolume(double(volume));
    const bool muted = PCSettings::isVideoMute();
    m_muteButn->setMute(muted);
    if (muted)
        m_volumeSlider->setDoubleValue(0);
    updateQuovaProgress();
}

void PCQuovaToolbarViewController::updateQuovaProgress()
{
    m_progress = 0;
    const int frames = frameCount();
    quovaProgress();
    if (frames == 0) {
        m_quovaProgress->setCoverIndex(-1);
        m_quovaProgress->setShowThumbImage(true);
    } else if (frames == 1) {
        m_quovaProgress->setQuovaCount(4);
        m_quovaProgress->setCoverIndex(1);
        m_quovaProgress->setShowThumbImage(false);
    } else {
        m_quovaProgress->setQuovaCount(frames);
        m_quovaProgress->setCoverIndex(coverIndex());
        m_quovaProgress->setShowThumbImage(true);
    }
    m_quovaProgress->setDoubleValue(double(m_progress));
    if (frames != 1)
        m_quovaProgress->setSelector([this](PCSlider*) { seekAction(); }, this);
    else
        m_quovaProgress->setSelector({}, nullptr);
}

QString PCQuovaToolbarViewController::playingTimeText(double seconds)
{
    return quovaClockText("", seconds);
}

QString PCQuovaToolbarViewController::remainTimeText(double seconds)
{
    return quovaClockText("-", seconds);
}

void PCQuovaToolbarViewController::setMoviePlayingTime(double seconds, QLabel* field)
{
    if (field)
        field->setText(playingTimeText(seconds));
}

void PCQuovaToolbarViewController::setMovieRemainTime(double seconds, QLabel* field)
{
    if (field)
        field->setText(remainTimeText(seconds));
}

void PCQuovaToolbarViewController::updateMovieDuration(double seconds)
{
    setMoviePlayingTime(seconds, quovaTimeField());
    setMovieRemainTime(m_totalValue - seconds, m_quovaDurationField);
}

qint64 PCQuovaToolbarViewController::currentIndex(float fraction)
{
    const int frames = frameCount();
    if (frames == 1)
        return coverIndex();
    // Without shots there is only the start.
    if (frames <= 0)
        return 0;
    const qint64 index = qint64(fraction / (1.0f / float(frames)));
    return index >= frames ? frames - 1 : index;
}

void PCQuovaToolbarViewController::postIsEnableQuova(int enabled)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_ISENABLE_QUOVA), enabled));
}

void PCQuovaToolbarViewController::seekAction()
{
    const double fraction = quovaProgress()->doubleValue();
    if (m_quovaToolBarDelegate)
        m_quovaToolBarDelegate->seekProgress(m_quovaProgress, fraction);
    updateMovieDuration(m_totalValue * fraction);
    if (frameCount() > 1) {
        OBLPresenter::shared()->performAfterDelay(
            SnapDelay, [this, fraction] { reloadView(fraction); }, this);
    }
}

void PCQuovaToolbarViewController::reloadView(double fraction)
{
    const qint64 index = currentIndex(float(fraction));
    const int frames = frameCount();
    updateMovieDuration(frames > 0 ? m_totalValue * double(index) / double(frames) : 0.0);
    if (m_quovaToolBarDelegate)
        m_quovaToolBarDelegate->seekQuovaIndex(quovaProgress(), index);
    postIsEnableQuova(1);
}

void PCQuovaToolbarViewController::replayAction()
{
    if (m_quovaToolBarDelegate)
        m_quovaToolBarDelegate->replay(replayButn());
    if (!m_enablePlay)
        return;
    postIsEnableQuova(0);
    const QString fileName = m_quovaExtractor ? m_quovaExtractor->fileName() : QString();
    const QString name = QFileInfo(fileName.section(QLatin1Char('/'), -1)).completeBaseName();
    quovaNameField()->setText(name);
    m_quovaNameField->setToolTip(name);
    updateMovieDuration(0);
}

void PCQuovaToolbarViewController::muteAction()
{
    const bool wasMuted = m_isMuted;
    if (m_quovaToolBarDelegate)
        m_quovaToolBarDelegate->mute(muteButn());
    if (!m_enablePlay)
        return;
    if (!wasMuted) {
        m_muteButn->setMute(true);
        PCSettings::setVideoMute(true);
        volumeSlider()->setDoubleValue(0);
    } else {
        m_muteButn->setMute(false);
        volumeSlider()->setDoubleValue(double(PCSettings::videoVolume()));
    }
}

void PCQuovaToolbarViewController::volumeAction()
{
    const bool wasMuted = m_isMuted;
    if (m_quovaToolBarDelegate)
        m_quovaToolBarDelegate->volume(volumeSlider());
    const double value = m_volumeSlider->doubleValue();
    if (wasMuted) {
        muteButn()->setMute(false);
        PCSettings::setVideoMute(false);
    }
    PCSettings::setVideoVolume(float(value));
    muteButn()->setVolume(value);
}

void PCQuovaToolbarViewController::quovaVideoProgressChanged(const OBLNotification& notification)
{
    const double current = notification.userInfo().value(QString::fromLatin1(kQuovaCurrentTime)).toDouble();
    const double total = notification.userInfo().value(QString::fromLatin1(kQuovaTotalTime)).toDouble();
    if (total != m_totalValue)
        m_totalValue = total;
    updateMovieDuration(current);
    if (frameCount() == 1)
        return;
    // A movie without a duration has no position to show.
    m_progress = m_totalValue > 0 ? float(current / m_totalValue) : 0.0f;
    quovaProgress()->setDoubleValue(double(m_progress));
    m_quovaProgress->update();
}
