#pragma once
// The desktop's device manager: the list of connected phones and the phone
// every page and task works on.
#include "PCSyncDevice.h"
#include <QList>
#include <memory>
#include <mutex>

class PCDeviceMgr
{
public:
    static std::shared_ptr<PCDeviceMgr> sharedPCDeviceMgr();

    // The connected phones in the order they were detected.
    QList<PCSyncDevicePtr> phoneDeviceArray() const;
    void setPhoneDeviceArray(const QList<PCSyncDevicePtr>& phones);
    // The listed phones with a storage in use.
    QList<PCSyncDevicePtr> storagePhoneDevice() const;
    // The first listed phone with a storage in use that is mounted (state 3
    // or above); null when none.
    PCSyncDevicePtr currentConnectedDevice() const;
    // The same phone; the UUID is not consulted.
    PCSyncDevicePtr queryPhoneDevice(const QString& deviceUUID) const;
    // The UUID of the first phone with a storage in use above state 1; empty when none.
    QString deviceUUID() const;

private:
    mutable std::recursive_mutex m_deviceCondition;
    QList<PCSyncDevicePtr> m_phoneDeviceArray;
};
