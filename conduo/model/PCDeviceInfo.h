#pragma once
// What the phone most recently asked told about itself: its root device
// information, the maker's platform information, its build information and
// its firmware check-in data, and the connected phone's name. One shared
// record for the process: the device objects fill it, the application's
// firmware-update pages read it. Its fields are read and written under a
// lock, from any thread.
#include "WSRecord.h"

#include <QString>

#include <memory>
#include <mutex>

WS_DECLARE_CLASS(WSRootDeviceInfo)
WS_DECLARE_CLASS(WSZeltoPlatformInfo)
WS_DECLARE_CLASS(WSPSPlatformInfo)
WS_DECLARE_CLASS(WSZeltoCheckIn)

class PCDeviceInfo
{
public:
    // The shared record; made on first use, kept until exit.
    static std::shared_ptr<PCDeviceInfo> sharedPCDeviceInfo();

    std::shared_ptr<WSRootDeviceInfo> rootDeviceInfo() const;
    void setRootDeviceInfo(std::shared_ptr<WSRootDeviceInfo> value);
    std::shared_ptr<WSZeltoPlatformInfo> zeltoPlatformInfo() const;
    void setZeltoPlatformInfo(std::shared_ptr<WSZeltoPlatformInfo> value);
    std::shared_ptr<WSPSPlatformInfo> platformInfo() const;
    void setPlatformInfo(std::shared_ptr<WSPSPlatformInfo> value);
    std::shared_ptr<WSZeltoCheckIn> checkInData() const;
    void setCheckInData(std::shared_ptr<WSZeltoCheckIn> value);
    QString deviceName() const;
    void setDeviceName(const QString& value);

private:
    mutable std::mutex m_lock;
    std::shared_ptr<WSRootDeviceInfo> m_rootDeviceInfo;
    std::shared_ptr<WSZeltoPlatformInfo> m_zeltoPlatformInfo;
    std::shared_ptr<WSPSPlatformInfo> m_platformInfo;
    std::shared_ptr<WSZeltoCheckIn> m_checkInData;
    QString m_deviceName;
};
