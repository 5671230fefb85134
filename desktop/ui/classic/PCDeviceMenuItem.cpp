#include "PCDeviceMenuItem.h"

#include "HubrixNotifications.h"
#include "PCSyncDevice.h"
#include "PCTitleButton.h"

#include <QGuiApplication>

PCDeviceMenuItem::PCDeviceMenuItem(QObject* parent) : PCMenuItem(parent) {}

PCDeviceMenuItem::~PCDeviceMenuItem()
{
    if (m_observer)
        OBLNotificationCenter::defaultCenter()->removeObserver(m_observer);
}

void PCDeviceMenuItem::setRepresentedDevice(const std::shared_ptr<PCSyncDevice>& device)
{
    m_device = device;
    setRepresentedObject(device ? QVariant(device->deviceUUID()) : QVariant());
    if (!m_observer)
        m_observer = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATIONPHONEEDITED), [this](const OBLNotification&) { showDescription(); },
            OBLNotificationCenter::Delivery::MainThread);
    showDescription();
}

void PCDeviceMenuItem::showDescription()
{
    const auto device = m_device.lock();
    if (!device)
        return;
    QFont font = QGuiApplication::font();
    font.setPixelSize(14);
    setMenuTitle(device->deviceDesc(), PCTitleButton::defaultNormalColor(), PCTitleButton::defaultHighlightColor(),
                 Qt::AlignLeft, font);
}
