#pragma once
// RingtoneService: The default ringtone of a ringtone type, and setting a file as that default.
#include "RUDURCall.h"

WS_DECLARE_CLASS(WSsetFileToCurrentDefaultRingtoneResult)

#define RUDUR_RINGTONE_SERVICE_CALLS(CALL)                                                                            \
    CALL(RUDURRingtoneServiceGetCurrentDefaultRingtone, GET, "RingtoneService/getCurrentDefaultRingtone",             \
         "ringtoneType=%d", (Int(ringtoneType)), NoBody, Text)                                                        \
    CALL(RUDURRingtoneServiceService_wadl, GET, "RingtoneService/service.wadl", "", (), NoBody, Text)                 \
    CALL(RUDURRingtoneServiceSetFileToCurrentDefaultRingtone, GET,                                                    \
         "RingtoneService/setFileToCurrentDefaultRingtone", "ringtoneType=%d&absPathOfFile=%@", (Int(ringtoneType),   \
         Text(absPathOfFile)), NoBody, Object(WSsetFileToCurrentDefaultRingtoneResult))

RUDUR_RINGTONE_SERVICE_CALLS(RUDUR_DECLARE_CALL)
