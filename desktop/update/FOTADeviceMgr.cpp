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
