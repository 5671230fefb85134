#pragma once
// PlatformService: The phone's identity and platform: build values, platform and device information, serial number, system
// properties, screen, telephony, SIM cards, signal, neighbouring cells, and the service package's version,
// certificate and device-owner state.
#include "RUDURCall.h"

WS_DECLARE_CLASS(WSCollectionOfPSNeighboringCellInfo)
WS_DECLARE_CLASS(WSNumOfSimCard)
WS_DECLARE_CLASS(WSPSApkCertificate)
WS_DECLARE_CLASS(WSPSApkInfo)
WS_DECLARE_CLASS(WSPSPlatformInfo)
WS_DECLARE_CLASS(WSPSSerialNumber)
WS_DECLARE_CLASS(WSPSSignalStrength)
WS_DECLARE_CLASS(WSPSSystemProperty)
WS_DECLARE_CLASS(WSPSTelephonyInfo)
WS_DECLARE_CLASS(WSScreenDimension)
WS_DECLARE_CLASS(WSZeltoPlatformInfo)
WS_DECLARE_CLASS(WScom_pavex_android_pavexconnect_services_platformservice_PlatformService_DeviceInfo)

#define RUDUR_PLATFORM_SERVICE_CALLS(CALL)                                                                            \
    CALL(RUDURPlatformServiceGetApkCertificate, GET, "PlatformService/getApkCertificate", "", (), NoBody,             \
         Object(WSPSApkCertificate))                                                                                  \
    CALL(RUDURPlatformServiceGetApkVersion, GET, "PlatformService/getApkVersion", "", (), NoBody,                     \
         Object(WSPSApkInfo))                                                                                         \
    CALL(RUDURPlatformServiceGetDeviceInfo, GET, "PlatformService/getDeviceInfo", "", (), NoBody,                     \
         Object(WScom_pavex_android_pavexconnect_services_platformservice_PlatformService_DeviceInfo))                \
    CALL(RUDURPlatformServiceGetNeighboringCellInfo, GET, "PlatformService/getNeighboringCellInfo", "", (), NoBody,   \
         Object(WSCollectionOfPSNeighboringCellInfo))                                                                 \
    CALL(RUDURPlatformServiceGetNumOfSimCard, GET, "PlatformService/getNumOfSimCard", "", (), NoBody,                 \
         Object(WSNumOfSimCard))                                                                                      \
    CALL(RUDURPlatformServiceGetPlatformInfo, GET, "PlatformService/getPlatformInfo", "", (), NoBody,                 \
         Object(WSPSPlatformInfo))                                                                                    \
    CALL(RUDURPlatformServiceGetScreenSize, GET, "PlatformService/getScreenSize", "", (), NoBody,                     \
         Object(WSScreenDimension))                                                                                   \
    CALL(RUDURPlatformServiceGetSerialNumber, GET, "PlatformService/getSerialNumber", "", (), NoBody,                 \
         Object(WSPSSerialNumber))                                                                                    \
    CALL(RUDURPlatformServiceGetSignalStrength, GET, "PlatformService/getSignalStrength", "", (), NoBody,             \
         Object(WSPSSignalStrength))                                                                                  \
    CALL(RUDURPlatformServiceGetSystemProperty, GET, "PlatformService/getSystemProperty", "propName=%@",              \
         (Text(propName)), NoBody, Object(WSPSSystemProperty))                                                        \
    CALL(RUDURPlatformServiceGetTelephonyInfo, GET, "PlatformService/getTelephonyInfo", "", (), NoBody,               \
         Object(WSPSTelephonyInfo))                                                                                   \
    CALL(RUDURPlatformServiceGetZeltoPlatformInfo, GET, "PlatformService/getZeltoPlatformInfo", "", (), NoBody,       \
         Object(WSZeltoPlatformInfo))                                                                                 \
    CALL(RUDURPlatformServiceIsDeviceOwner, GET, "PlatformService/isDeviceOwner", "", (), NoBody, Text)               \
    CALL(RUDURPlatformServiceService_wadl, GET, "PlatformService/service.wadl", "", (), NoBody, Text)

RUDUR_PLATFORM_SERVICE_CALLS(RUDUR_DECLARE_CALL)
