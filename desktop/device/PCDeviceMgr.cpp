#include "PCDeviceMgr.h"

#include "OBLSingleton.h"

std::shared_ptr<PCDeviceMgr> PCDeviceMgr::sharedPCDeviceMgr()
{
    return OBLSingleton<PCDeviceMgr>::instance();
}

QList<PCSyncDevicePtr> PCDeviceMgr::phoneDeviceArray() const
{
    const std::scoped_lock lock(m_deviceCondition);
    return m_phoneDeviceArray;
}

void PCDeviceMgr::setPhoneDeviceArray(const QList<PCSyncDevicePtr>& phones)
{
    const std::scoped_lock lock(m_deviceCondition);
    m_phoneDeviceArray = phones;
}

QList<PCSyncDevicePtr> PCDeviceMgr::storagePhoneDevice() const
{
    const std::scoped_lock lock(m_deviceCondition);
    QList<PCSyncDevicePtr> phones;
    for (const PCSyncDevicePtr& phone : m_phoneDeviceArray) {
        if (phone && !phone->deviceStorage().isEmpty())
            phones.append(phone);
    }
    return phones;
}

PCSyncDevicePtr PCDeviceMgr::currentConnectedDevice() const
{
    for (const PCSyncDevicePtr& phone : storagePhoneDevice()) {
        if (phone->deviceState() >= 3)
            return phone;
    }
    return nullptr;
}

PCSyncDevicePtr PCDeviceMgr::queryPhoneDevice(const QString&) const
{
    return currentConnectedDevice();
}

QString PCDeviceMgr::deviceUUID() const
{
    for (const PCSyncDevicePtr& phone : storagePhoneDevice()) {
        if (phone->deviceState() > 1)
            return phone->deviceUUID();
    }
    return {};
}
