#include "RUDURPowerManagerService.h"

#include "RUDURCallDefinition.h"

#include "WSBatteryStatus.h"

RUDUR_POWER_MANAGER_SERVICE_CALLS(RUDUR_DEFINE_CALL)
