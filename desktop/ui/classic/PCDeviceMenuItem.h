#pragma once
// The device row of the older window's device menu: its title is the
// phone's description, and follows it while the menu is open (an edit of
// the phone's description posts PC_NOTIFICATIONPHONEEDITED).
#include "OBLNotificationCenter.h"
#include "PCMenuItem.h"

#include <memory>

class PCSyncDevice;

class PCDeviceMenuItem : public PCMenuItem
{
    Q_OBJECT
public:
    explicit PCDeviceMenuItem(QObject* parent = nullptr);
    ~PCDeviceMenuItem() override;

    // Once per item: the phone of the row; the title is set at once.
    void setRepresentedDevice(const std::shared_ptr<PCSyncDevice>& device);
    std::shared_ptr<PCSyncDevice> representedDevice() const { return m_device.lock(); }
    bool isObserver() const { return m_observer != 0; }

private:
    void showDescription();

    std::weak_ptr<PCSyncDevice> m_device;
    OBLNotificationCenter::ObserverId m_observer = 0;
};
