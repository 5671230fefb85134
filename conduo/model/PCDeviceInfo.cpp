#include "PCDeviceInfo.h"

#include "WSPSPlatformInfo.h"
#include "WSRootDeviceInfo.h"
#include "WSZeltoCheckIn.h"
#include "WSZeltoPlatformInfo.h"

#include "OBLSingleton.h"
#include "PCSharedAssign.h"

std::shared_ptr<PCDeviceInfo> PCDeviceInfo::sharedPCDeviceInfo()
{
    return OBLSingleton<PCDeviceInfo>::instance();
}

std::shared_ptr<WSRootDeviceInfo> PCDeviceInfo::rootDeviceInfo() const
{
    const std::scoped_lock lock(m_lock);
    return m_rootDeviceInfo;
}

void PCDeviceInfo::setRootDeviceInfo(std::shared_ptr<WSRootDeviceInfo> value)
{
    const std::scoped_lock lock(m_lock);
    m_rootDeviceInfo = std::move(value);
}

std::shared_ptr<WSZeltoPlatformInfo> PCDeviceInfo::zeltoPlatformInfo() const
{
    const std::scoped_lock lock(m_lock);
    return m_zeltoPlatformInfo;
}

void PCDeviceInfo::setZeltoPlatformInfo(std::shared_ptr<WSZeltoPlatformInfo> value)
{
    const std::scoped_lock lock(m_lock);
    m_zeltoPlatformInfo = std::move(value);
}

std::shared_ptr<WSPSPlatformInfo> PCDeviceInfo::platformInfo() const
{
    const std::scoped_lock lock(m_lock);
    return m_platformInfo;
}

void PCDeviceInfo::setPlatformInfo(std::shared_ptr<WSPSPlatformInfo> value)
{
    const std::scoped_lock lock(m_lock);
    m_platformInfo = std::move(value);
}

std::shared_ptr<WSZeltoCheckIn> PCDeviceInfo::checkInData() const
{
    const std::scoped_lock lock(m_lock);
    return m_checkInData;
}

void PCDeviceInfo::setCheckInData(std::shared_ptr<WSZeltoCheckIn> value)
{
    const std::scoped_lock lock(m_lock);
    m_checkInData = std::move(value);
}

QString PCDeviceInfo::deviceName() const
{
    const std::scoped_lock lock(m_lock);
    return m_deviceName;
}

void PCDeviceInfo::setDeviceName(const QString& value)
{
    const std::scoped_lock lock(m_lock);
    assignShared(m_deviceName, value);
}
