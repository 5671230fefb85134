#include "WScom_pavex_android_pavexconnect_services_platformservice_PlatformService_DeviceInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WScom_pavex_android_pavexconnect_services_platformservice_PlatformService_DeviceInfo,
                 "com.pavex.android.pavexconnect.services.platformservice.PlatformService.DeviceInfo",
                 WSShape::Empty, WSCOM_PAVEX_ANDROID_PAVEXCONNECT_SERVICES_PLATFORMSERVICE_PLATFORMSERVICE_DEVICEINFO_FIELDS)
