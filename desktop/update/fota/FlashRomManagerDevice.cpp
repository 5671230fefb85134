// The flash step's calls to a phone reached over the serial tunnel, kept
// apart because they need the device framework's headers.
#include "FlashRomManagerPrivate.h"

#include "DCDevice.h"
#include "PCDevice.h"
#include "RUDURPowerManagerService.h"
#include "WSBatteryStatus.h"

namespace flashrom::device {

bool isAcm(const PCDevicePtr& device)
{
    return device && device->deviceIsAcm();
}

QString batteryLevel(const PCDevicePtr& device)
{
    const auto phone = std::dynamic_pointer_cast<DCDevice>(device);
    if (!phone)
        return {};
    OBLError error;
    const auto status = RUDURPowerManagerServiceGetBatteryStatus(*phone, 30, &error);
    return status ? status->level() : QString();
}

bool rebootToBootloader(const PCDevicePtr& device)
{
    const auto phone = std::dynamic_pointer_cast<DCDevice>(device);
    OBLError error;
    return phone && RUDURPowerManagerServiceRebootloader(*phone, 30, &error);
}

} // namespace flashrom::device
