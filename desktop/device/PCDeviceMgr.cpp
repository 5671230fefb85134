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

PCSyncDevicePtr PCDeviceMgr::currentConnectedDevice() const
{
    const std::scoped_lock lock(m_deviceCondition);
    for (const PCSyncDevicePtr& phone : m_phoneDeviceArray) {
        if (phone && phone->deviceState() >= 3)
            return phone;
    }
    return nullptr;
}
