#pragma once
// ClientDevicesService: The desktop announces itself to the phone: named by headers, never by the query.
#include "RUDURCall.h"

WS_DECLARE_CLASS(WSConnectedByResult)
WS_DECLARE_CLASS(WSHttpBasicCredential)
WS_DECLARE_CLASS(WSonSyncStartedResult)

#define RUDUR_CLIENT_DEVICES_SERVICE_CALLS(CALL)                                                                      \
    CALL(RUDURClientDevicesServiceConnectedBy, GET, "ClientDevicesService/connectedBy", "",                           \
         (HeaderText("X-Pavex-DeviceID", deviceID), HeaderText("X-PX-DeviceFriendlyName", deviceFriendlyName)),       \
         NoBody, Object(WSConnectedByResult))                                                                         \
    CALL(RUDURClientDevicesServiceCreateCredential, GET, "ClientDevicesService/createCredential", "",                 \
         (HeaderText("X-Pavex-DeviceID", deviceID)), NoBody, Object(WSHttpBasicCredential))                           \
    CALL(RUDURClientDevicesServiceDisconnectedBy, GET, "ClientDevicesService/disconnectedBy", "",                     \
         (HeaderText("X-Pavex-DeviceID", deviceID)), NoBody, Bool)                                                    \
    CALL(RUDURClientDevicesServiceOnSyncCompleted, GET, "ClientDevicesService/onSyncCompleted", "",                   \
         (HeaderText("X-Pavex-DeviceID", deviceID)), NoBody, Bool)                                                    \
    CALL(RUDURClientDevicesServiceOnSyncStarted, GET, "ClientDevicesService/onSyncStarted", "",                       \
         (HeaderText("X-Pavex-DeviceID", deviceID)), NoBody, Object(WSonSyncStartedResult))                           \
    CALL(RUDURClientDevicesServiceService_wadl, GET, "ClientDevicesService/service.wadl", "", (), NoBody, Text)       \
    CALL(RUDURClientDevicesServiceCreateCredential_Sub, GET, "ClientDevicesService/createCredential", "",             \
         (HeaderText("X-Pavex-DeviceID", deviceID)), NoBody,                                                          \
         Read(WSHttpBasicCredential, RUDURReadCredentialAttributes))

RUDUR_CLIENT_DEVICES_SERVICE_CALLS(RUDUR_DECLARE_CALL)
