#include "PCQuovaVideoWindow.h"

#include "PCLogControl.h"
#include "PCQuovaNotifications.h"
#include "PCQuovaToolbarViewController.h"
#include "PCQuovaVideoProcessSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

PCQuovaVideoWindow::PCQuovaVideoWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("quovaVideoWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    m_leftTime = new QLabel(this);
    m_leftTime->setObjectName(QStringLiteral("leftTime"));
    m_quovaVideoProcessSlider = new PCQuovaVideoProcessSlider(this, PCQuovaPlayerSlider::Origin::InterfaceFile);
    m_quovaVideoProcessSlider->setObjectName(QStringLiteral("quovaVideoProcessSlider"));
    m_quovaVideoProcessSlider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_quovaVideoProcessSlider->setFixedHeight(20);
    m_rightTime = new QLabel(this);
    m_rightTime->setObjectName(QStringLiteral("rightTime"));
    row->addWidget(m_leftTime);
    row->addWidget(m_quovaVideoProcessSlider, 1);
    row->addWidget(m_rightTime);

    m_quovaVideoProcessSlider->setDoubleValue(0);
    for (QLabel* field : {m_leftTime, m_rightTime}) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::WindowText, QColor(TimeGrey, TimeGrey, TimeGrey, 255));
        field->setPalette(palette);
    }
    m_quovaVideoProcessSlider->setSelector([this](PCQuovaSlider*) { quovaProcess(); }, this);
    m_progressObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(QUOVAVIDEOPROCESS),
        [self = QPointer<PCQuovaVideoWindow>(this)](const OBLNotification& notification) {
            if (self)
                self->quovaVideoProgressChanged(notification);
        },
        OBLNotificationCenter::Delivery::MainThread);
}

PCQuovaVideoWindow::~PCQuovaVideoWindow()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_progressObserver);
    m_quovaVideoProcessSlider->setDoubleValue(0);
}

void PCQuovaVideoWindow::setAlphaValue(double alpha)
{
    m_alphaValue = alpha;
    setVisible(alpha > 0);
}

void PCQuovaVideoWindow::quovaVideoProgressChanged(const OBLNotification& notification)
{
    const double current = notification.userInfo().value(QString::fromLatin1(kQuovaCurrentTime)).toDouble();
    const double total = notification.userInfo().value(QString::fromLatin1(kQuovaTotalTime)).toDouble();
    if (total != m_totalValue)
        m_totalValue = total;
    m_leftTime->setText(PCQuovaToolbarViewController::playingTimeText(current));
    m_rightTime->setText(PCQuovaToolbarViewController::remainTimeText(m_totalValue - current));
    m_quovaVideoProcessSlider->setCurrentTime(current);
    // A movie without a duration has no position to show.
    m_quovaVideoProcessSlider->setDoubleValue(total > 0 ? current / total : 0.0);
}

void PCQuovaVideoWindow::quovaProcess()
{
    const double value = m_quovaVideoProcessSlider->doubleValue();
    m_quovaVideoProcessSlider->setCurrentTime(value * m_totalValue);
    const int secs = int(value * m_totalValue);
    m_leftTime->setText(QString::asprintf("%02d:%02d", secs / 60, secs % 60));
    m_rightTime->setText(PCQuovaToolbarViewController::remainTimeText(m_totalValue - double(secs)));
    PCLogControl::outputLog("PCQuovaVideoWindow:quovaProcess");
    OBLNotificationCenter::defaultCenter()->post(OBLNotification(
        QString::fromLatin1(QUOVAVIDEOPROCESSDRAG), {{QString::fromLatin1(kQuovaCurrentProcess), value}}));
}
