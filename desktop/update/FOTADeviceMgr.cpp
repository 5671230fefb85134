#include "FOTADeviceMgr.h"

#include "OBLSingleton.h"
#include "PCDeviceMgr.h"

std::shared_ptr<FOTADeviceMgr> FOTADeviceMgr::sharedFOTADeviceMgr()
{
    return OBLSingleton<FOTADeviceMgr>::instance();
}

QString FOTADeviceMgr::getCurrentSerialNumber() const
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    return phone ? phone->deviceUUID() : QString();
}

void FOTADeviceMgr::setFotaDeviceMgrDelegate(FOTADeviceMgrDelegate* delegate)
{
    const std::scoped_lock lock(m_mutex);
    m_delegate = delegate;
}

FOTADeviceMgrDelegate* FOTADeviceMgr::fotaDeviceMgrDelegate() const
{
    const std::scoped_lock lock(m_mutex);
    return m_delegate;
}

int FOTADeviceMgr::getOsModeType() const
{
    const std::scoped_lock lock(m_mutex);
    return m_osModeType;
}

void FOTADeviceMgr::setOsModeType(int mode)
{
    const std::scoped_lock lock(m_mutex);
    m_osModeType = mode;
}

void FOTADeviceMgr::deviceMounted()
{
    if (FOTADeviceMgrDelegate* delegate = fotaDeviceMgrDelegate())
        delegate->deviceMounted();
}

QVariantList FOTADeviceMgr::getWQDeviceList() const
{
    const std::scoped_lock lock(m_mutex);
    return m_wqDevices;
}

void FOTADeviceMgr::setWQDeviceList(const QVariantList& rows)
{
    const std::scoped_lock lock(m_mutex);
    m_wqDevices = rows;
}
