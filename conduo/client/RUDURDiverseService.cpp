#include "RUDURDiverseService.h"

#include "RUDURCallDefinition.h"

#include "WSDeviceStatus.h"
#include "WSRootDeviceInfo.h"
#include "WSScreenLockedState.h"
#include "WSZeltoCheckIn.h"

RUDUR_DIVERSE_SERVICE_CALLS(RUDUR_DEFINE_CALL)
