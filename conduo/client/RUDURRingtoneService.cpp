#include "RUDURRingtoneService.h"

#include "RUDURCallDefinition.h"

#include "WSsetFileToCurrentDefaultRingtoneResult.h"

RUDUR_RINGTONE_SERVICE_CALLS(RUDUR_DEFINE_CALL)
