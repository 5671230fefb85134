#pragma once
// DiverseService: Liveness, connect, calling a number, the backup and sync flags, the instance identifier (which tells a
// reset phone), root device information, check-in data, the wallpaper, the carrier check, the screen lock,
// the MTP and mass-storage switches, restarting and stopping the service, and sync start and end notices.
#include "RUDURCall.h"

WS_DECLARE_CLASS(WSDeviceStatus)
WS_DECLARE_CLASS(WSRootDeviceInfo)
WS_DECLARE_CLASS(WSScreenLockedState)
WS_DECLARE_CLASS(WSZeltoCheckIn)

#define RUDUR_DIVERSE_SERVICE_CALLS(CALL)                                                                             \
    CALL(RUDURDiverseServiceAlive, POST, "DiverseService/alive", "", (), NoBody, Bool)                                \
    CALL(RUDURDiverseServiceAlive_get, GET, "DiverseService/alive_get", "", (), NoBody, Text)                         \
    CALL(RUDURDiverseServiceCall, POST, "DiverseService/call", "number=%@", (Text(number)), NoBody, Bool)             \
    CALL(RUDURDiverseServiceCheckBackupFlagEmpty, GET, "DiverseService/checkBackupFlagEmpty", "", (), NoBody, Text)   \
    CALL(RUDURDiverseServiceCheckInstanceIDEmpty, GET, "DiverseService/checkInstanceIDEmpty", "", (), NoBody, Text)   \
    CALL(RUDURDiverseServiceCheckSyncFlagEmpty, GET, "DiverseService/checkSyncFlagEmpty", "", (), NoBody, Text)       \
    CALL(RUDURDiverseServiceCompletedSync, GET, "DiverseService/completedSync", "", (), NoBody, Text)                 \
    CALL(RUDURDiverseServiceConnect, POST, "DiverseService/connect", "", (), NoBody, Bool)                            \
    CALL(RUDURDiverseServiceDial, POST, "DiverseService/dial", "number=%@", (Text(number)), NoBody, Bool)             \
    CALL(RUDURDiverseServiceGetZeltoCheckInData, GET, "DiverseService/getZeltoCheckInData", "", (), NoBody,           \
         Object(WSZeltoCheckIn))                                                                                      \
    CALL(RUDURDiverseServiceGetInstanceID, GET, "DiverseService/getInstanceID", "", (), NoBody, Text)                 \
    CALL(RUDURDiverseServiceGetRootDeviceInfo, GET, "DiverseService/getRootDeviceInfo", "", (), NoBody,               \
         Object(WSRootDeviceInfo))                                                                                    \
    CALL(RUDURDiverseServiceGetWallpaper, GET, "DiverseService/getWallpaper", "", (), NoBody, Data)                   \
    CALL(RUDURDiverseServiceIsCMCC, GET, "DiverseService/isCMCC", "", (), NoBody, Text)                               \
    CALL(RUDURDiverseServiceIsScreenLocked, GET, "DiverseService/isScreenLocked", "", (), NoBody,                     \
         Object(WSScreenLockedState))                                                                                 \
    CALL(RUDURDiverseServiceKeepAlive, GET, "DiverseService/keepAlive", "", (), NoBody, Text)                         \
    CALL(RUDURDiverseServiceKeepAliveEx, GET, "DiverseService/keepAliveEx", "", (), NoBody, Object(WSDeviceStatus))   \
    CALL(RUDURDiverseServiceService_wadl, GET, "DiverseService/service.wadl", "", (), NoBody, Text)                   \
    CALL(RUDURDiverseServiceRequestRestart, POST, "DiverseService/requestRestart", "", (), NoBody, Bool)              \
    CALL(RUDURDiverseServiceSetBackupFlag, GET, "DiverseService/setBackupFlag", "", (), NoBody, Bool)                 \
    CALL(RUDURDiverseServiceSetMTPEnabled, GET, "DiverseService/setMTPEnabled", "enabled=%@", (Bool(enabled)),        \
         NoBody, Bool)                                                                                                \
    CALL(RUDURDiverseServiceSetSyncFlag, GET, "DiverseService/setSyncFlag", "", (), NoBody, Bool)                     \
    CALL(RUDURDiverseServiceSetUsbMassStorageEnabled, GET, "DiverseService/setUsbMassStorageEnabled", "enabled=%@",   \
         (Bool(enabled)), NoBody, Text)                                                                               \
    CALL(RUDURDiverseServiceSetWallpaper, POST, "DiverseService/setWallpaper", "", (),                                \
         Raw("application/octet-stream"), Bool)                                                                       \
    CALL(RUDURDiverseServiceStartedSync, GET, "DiverseService/startedSync", "", (), NoBody, Text)                     \
    CALL(RUDURDiverseServiceStopServer, GET, "DiverseService/stopServer", "", (), NoBody, Text)

RUDUR_DIVERSE_SERVICE_CALLS(RUDUR_DECLARE_CALL)
