#pragma once
// PowerManagerService: The battery and a reboot into the bootloader.
#include "RUDURCall.h"

WS_DECLARE_CLASS(WSBatteryStatus)

#define RUDUR_POWER_MANAGER_SERVICE_CALLS(CALL)                                                                       \
    CALL(RUDURPowerManagerServiceGetBatteryStatus, GET, "PowerManagerService/getBatteryStatus", "", (), NoBody,       \
         Object(WSBatteryStatus))                                                                                     \
    CALL(RUDURPowerManagerServiceRebootloader, GET, "PowerManagerService/rebootloader", "", (), NoBody, Bool)         \
    CALL(RUDURPowerManagerServiceService_wadl, GET, "PowerManagerService/service.wadl", "", (), NoBody, Text)

RUDUR_POWER_MANAGER_SERVICE_CALLS(RUDUR_DECLARE_CALL)
