// The platform, device, power and ringtone family.
#include "ExpectedTables.h"

#include "WSBatteryStatus.h"
#include "WSCollectionOfPSNeighboringCellInfo.h"
#include "WSConnectedByResult.h"
#include "WSDeviceStatus.h"
#include "WSNumOfSimCard.h"
#include "WSPSApkCertificate.h"
#include "WSPSApkInfo.h"
#include "WSPSNeighboringCellInfo.h"
#include "WSPSPlatformInfo.h"
#include "WSPSSerialNumber.h"
#include "WSPSSignalStrength.h"
#include "WSPSSystemProperty.h"
#include "WSPSTelephonyInfo.h"
#include "WSRootDeviceInfo.h"
#include "WSScreenDimension.h"
#include "WSScreenLockedState.h"
#include "WSZeltoCheckIn.h"
#include "WSZeltoPlatformInfo.h"
#include "WScom_pavex_android_pavexconnect_services_platformservice_PlatformService_DeviceInfo.h"
#include "WSonSyncStartedResult.h"
#include "WSsetFileToCurrentDefaultRingtoneResult.h"

using namespace expected;

namespace {

const Registration platform{{"Platform",
    {
        {EXPECTED_CLASS(WSPSPlatformInfo), "PSPlatformInfo", WSShape::Record,
         {text("android.os.Build.BOARD"), text("android.os.Build.BRAND"), text("android.os.Build.DEVICE"),
          text("android.os.Build.DISPLAY"), text("android.os.Build.FINGERPRINT"), text("android.os.Build.HOST"),
          text("android.os.Build.ID"), text("android.os.Build.MODEL"), text("android.os.Build.PRODUCT"),
          text("android.os.Build.TAGS"), text("android.os.Build.TIME"), text("android.os.Build.TYPE"),
          text("android.os.Build.USER"), text("android.os.Build.VERSION.INCREMENTAL"),
          text("android.os.Build.VERSION.RELEASE"), text("android.os.Build.VERSION.SDK")}},
        {EXPECTED_CLASS(WSPSApkInfo), "PSApkInfo", WSShape::Record,
         {text("android.package"), text("android.version"), int32("android.versionCode")}},
        {EXPECTED_CLASS(WSZeltoPlatformInfo), "ZeltoPlatformInfo", WSShape::Record,
         {text("PhoneNumber"), text("SoftwareNumber"), text("VeldraVersion")}},
        {EXPECTED_CLASS(WSRootDeviceInfo), "RootDeviceInfo", WSShape::Record,
         {text("ZeltoVeldraVersion"), text("brand"), text("display"), int64("features"), text("friendlyName"),
          text("iconUrl"), text("largeImageUrl"), text("manufacturer"), text("modelDescription"), text("modelName"),
          text("modelNumber"), text("product"), text("sdcard_syncid"), text("serialNumber"), text("smallImageUrl"),
          text("uuid")}},
        {EXPECTED_CLASS(WSZeltoCheckIn), "ZeltoCheckIn", WSShape::Record,
         {text("AaReport"), text("ApHRAddr"), text("BuildType"), text("CEVersion"),
          text("CheckIn_build_bootloader"), text("CheckIn_build_firmware_version"), text("CheckIn_build_product"),
          text("CheckIn_build_radio"), text("CheckIn_build_serialno"), text("CheckIn_build_type"),
          text("CheckIn_cid"), text("CheckIn_client_version"), text("CheckIn_mid"), text("CheckIn_mmc_mnc"),
          text("DeviceLanguage"), text("IMEI"), text("Locale"), text("MFlag"), text("Model_number"),
          text("NetworkEnvironment"), text("OperatorName"), text("RadioVersion"), text("SID"), text("SoldArea"),
          text("TimeZone"), text("TimeZoneID")}},
        {EXPECTED_CLASS(WSDeviceStatus), "DeviceStatus", WSShape::Record,
         {flag("sdCardMounted"), text("uuid")}},
        {EXPECTED_CLASS(WSBatteryStatus), "BatteryStatus", WSShape::Record,
         {int64("age"), text("level"), text("plugType"), text("status")}},
        {EXPECTED_CLASS(WSScreenDimension), "ScreenDimension", WSShape::Record,
         {int32("Height"), int32("RotationDegree"), int32("Width")}},
        {EXPECTED_CLASS(WSPSApkCertificate), "PSApkCertificate", WSShape::Empty, {}},
        {EXPECTED_CLASS(WSPSSignalStrength), "PSSignalStrength", WSShape::Empty, {}},
        {EXPECTED_CLASS(WSPSTelephonyInfo), "PSTelephonyInfo", WSShape::Empty, {}},
        {EXPECTED_CLASS(WSPSNeighboringCellInfo), "PSNeighboringCellInfo", WSShape::Empty, {}},
        {EXPECTED_CLASS(WSCollectionOfPSNeighboringCellInfo), "CollectionOfPSNeighboringCellInfo",
         WSShape::ListWrapper, {objects("PSNeighboringCellInfos", "PSNeighboringCellInfo", "PSNeighboringCellInfo")}},
        {EXPECTED_CLASS(WScom_pavex_android_pavexconnect_services_platformservice_PlatformService_DeviceInfo),
         "com.pavex.android.pavexconnect.services.platformservice.PlatformService.DeviceInfo", WSShape::Empty, {}},
        {EXPECTED_CLASS(WSNumOfSimCard), "NumOfSimCard", WSShape::TextType, {content(WSKind::Int)}},
        {EXPECTED_CLASS(WSPSSerialNumber), "PSSerialNumber", WSShape::TextType, {content(WSKind::Text)}},
        {EXPECTED_CLASS(WSPSSystemProperty), "PSSystemProperty", WSShape::TextType, {content(WSKind::Text)}},
        {EXPECTED_CLASS(WSScreenLockedState), "ScreenLockedState", WSShape::TextType, {content(WSKind::Text)}},
        {EXPECTED_CLASS(WSConnectedByResult), "ConnectedByResult", WSShape::TextType, {content(WSKind::Bool)}},
        {EXPECTED_CLASS(WSonSyncStartedResult), "onSyncStartedResult", WSShape::TextType, {content(WSKind::Text)}},
        {EXPECTED_CLASS(WSsetFileToCurrentDefaultRingtoneResult), "setFileToCurrentDefaultRingtoneResult",
         WSShape::TextType, {content(WSKind::Bool)}},
    },
    {
        {"WSRootDeviceInfo", "largeImageUrl", 1, 0x40},
        {"WSRootDeviceInfo", "smallImageUrl", 1, 0x4000},
        {"WSPSSystemProperty", "content", 1, 0x1},
    }}};

} // namespace
