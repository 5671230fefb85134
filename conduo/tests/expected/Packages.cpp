// The packages family.
#include "ExpectedTables.h"

#include "WSArrayOfConfigurationInfo.h"
#include "WSArrayOfFeatureInfo.h"
#include "WSArrayOfInstrumentationInfo.h"
#include "WSArrayOfPathPermission.h"
#include "WSArrayOfPatternMatcher.h"
#include "WSArrayOfPermissionInfo.h"
#include "WSArrayOfProviderInfo.h"
#include "WSArrayOfServiceInfo.h"
#include "WSArrayOfSignature.h"
#include "WSCollectionOfPackageInfo.h"
#include "WSConfigurationInfo.h"
#include "WSFeatureInfo.h"
#include "WSInstrumentationInfo.h"
#include "WSPackageInfo.h"
#include "WSPathPermission.h"
#include "WSPatternMatcher.h"
#include "WSPermissionInfo.h"
#include "WSProviderInfo.h"
#include "WSServiceInfo.h"
#include "WSSignature.h"

using namespace expected;

namespace {

const Registration packages{{"Packages",
    {
        {EXPECTED_CLASS(WSConfigurationInfo), "ConfigurationInfo", WSShape::Record,
         {int32("CONTENTS_FILE_DESCRIPTOR"), object("CREATOR", "Parcelable.Creator"),
          int32("GL_ES_VERSION_UNDEFINED"), int32("INPUT_FEATURE_FIVE_WAY_NAV"),
          int32("INPUT_FEATURE_HARD_KEYBOARD"), int32("PARCELABLE_WRITE_RETURN_VALUE"), int32("reqGlEsVersion"),
          int32("reqInputFeatures"), int32("reqKeyboardType"), int32("reqNavigation"), int32("reqTouchScreen")}},
        {EXPECTED_CLASS(WSInstrumentationInfo), "InstrumentationInfo", WSShape::Record,
         {int32("CONTENTS_FILE_DESCRIPTOR"), object("CREATOR", "Parcelable.Creator"),
          int32("PARCELABLE_WRITE_RETURN_VALUE"), text("dataDir"), flag("functionalTest"),
          flag("handleProfiling"), int32("icon"), int32("labelRes"), int32("logo"), object("metaData", "Bundle"),
          text("name"), text("nativeLibraryDir"), text("nonLocalizedLabel"), text("packageName"),
          text("publicSourceDir"), text("sourceDir"), text("targetPackage")}},
        {EXPECTED_CLASS(WSPermissionInfo), "PermissionInfo", WSShape::Record,
         {int32("CONTENTS_FILE_DESCRIPTOR"), object("CREATOR", "Parcelable.Creator"), int32("FLAG_COSTS_MONEY"),
          int32("PARCELABLE_WRITE_RETURN_VALUE"), int32("PROTECTION_DANGEROUS"),
          int32("PROTECTION_FLAG_DEVELOPMENT"), int32("PROTECTION_FLAG_SYSTEM"), int32("PROTECTION_MASK_BASE"),
          int32("PROTECTION_MASK_FLAGS"), int32("PROTECTION_NORMAL"), int32("PROTECTION_SIGNATURE"),
          int32("PROTECTION_SIGNATURE_OR_SYSTEM"), int32("descriptionRes"), int32("flags"), text("group"),
          int32("icon"), int32("labelRes"), int32("logo"), object("metaData", "Bundle"), text("name"),
          text("nonLocalizedDescription"), text("nonLocalizedLabel"), text("packageName"),
          int32("protectionLevel")}},
        {EXPECTED_CLASS(WSPathPermission), "PathPermission", WSShape::Record,
         {int32("CONTENTS_FILE_DESCRIPTOR"), object("CREATOR", "Parcelable.Creator"),
          int32("PARCELABLE_WRITE_RETURN_VALUE"), int32("PATTERN_LITERAL"), int32("PATTERN_PREFIX"),
          int32("PATTERN_SIMPLE_GLOB")}},
        {EXPECTED_CLASS(WSPatternMatcher), "PatternMatcher", WSShape::Record,
         {int32("CONTENTS_FILE_DESCRIPTOR"), object("CREATOR", "Parcelable.Creator"),
          int32("PARCELABLE_WRITE_RETURN_VALUE"), int32("PATTERN_LITERAL"), int32("PATTERN_PREFIX"),
          int32("PATTERN_SIMPLE_GLOB")}},
        {EXPECTED_CLASS(WSProviderInfo), "ProviderInfo", WSShape::Record,
         {int32("CONTENTS_FILE_DESCRIPTOR"), object("CREATOR", "Parcelable.Creator"), int32("FLAG_SINGLE_USER"),
          int32("PARCELABLE_WRITE_RETURN_VALUE"), object("applicationInfo", "ApplicationInfo"), text("authority"),
          int32("descriptionRes"), flag("enabled"), flag("exported"), int32("flags"), flag("grantUriPermissions"),
          int32("icon"), int32("initOrder"), flag("isSyncable"), int32("labelRes"), int32("logo"),
          object("metaData", "Bundle"), flag("multiprocess"), text("name"), text("nonLocalizedLabel"),
          text("packageName"), object("pathPermissions", "ArrayOfPathPermission"), text("processName"),
          text("readPermission"), object("uriPermissionPatterns", "ArrayOfPatternMatcher"),
          text("writePermission")}},
        {EXPECTED_CLASS(WSFeatureInfo), "FeatureInfo", WSShape::Record,
         {int32("CONTENTS_FILE_DESCRIPTOR"), object("CREATOR", "Parcelable.Creator"), int32("FLAG_REQUIRED"),
          int32("GL_ES_VERSION_UNDEFINED"), int32("PARCELABLE_WRITE_RETURN_VALUE"), int32("flags"), text("name"),
          int32("reqGlEsVersion")}},
        {EXPECTED_CLASS(WSServiceInfo), "ServiceInfo", WSShape::Record,
         {int32("CONTENTS_FILE_DESCRIPTOR"), object("CREATOR", "Parcelable.Creator"),
          int32("FLAG_ISOLATED_PROCESS"), int32("FLAG_SINGLE_USER"), int32("FLAG_STOP_WITH_TASK"),
          int32("PARCELABLE_WRITE_RETURN_VALUE"), object("applicationInfo", "ApplicationInfo"),
          int32("descriptionRes"), flag("enabled"), flag("exported"), int32("flags"), int32("icon"),
          int32("labelRes"), int32("logo"), object("metaData", "Bundle"), text("name"), text("nonLocalizedLabel"),
          text("packageName"), text("permission"), text("processName")}},
        {EXPECTED_CLASS(WSSignature), "Signature", WSShape::Record,
         {int32("CONTENTS_FILE_DESCRIPTOR"), object("CREATOR", "Parcelable.Creator"),
          int32("PARCELABLE_WRITE_RETURN_VALUE")}},
        {EXPECTED_CLASS(WSPackageInfo), "PackageInfo", WSShape::Record,
         {int32("CONTENTS_FILE_DESCRIPTOR"), object("CREATOR", "Parcelable.Creator"),
          int32("INSTALL_LOCATION_AUTO"), int32("INSTALL_LOCATION_INTERNAL_ONLY"),
          int32("INSTALL_LOCATION_PREFER_EXTERNAL"), int32("INSTALL_LOCATION_UNSPECIFIED"),
          int32("PARCELABLE_WRITE_RETURN_VALUE"), int32("REQUESTED_PERMISSION_GRANTED"),
          int32("REQUESTED_PERMISSION_REQUIRED"), object("activities", "ArrayOfActivityInfo"),
          object("applicationInfo", "ApplicationInfo"), object("configPreferences", "ArrayOfConfigurationInfo"),
          int64("firstInstallTime"), object("gids", "ArrayOfint"), text("zeltosdkVer"), int32("installLocation"),
          object("instrumentation", "ArrayOfInstrumentationInfo"), int64("lastUpdateTime"), text("packageName"),
          object("permissions", "ArrayOfPermissionInfo"), object("providers", "ArrayOfProviderInfo"),
          object("receivers", "ArrayOfActivityInfo"), object("reqFeatures", "ArrayOfFeatureInfo"),
          object("requestedPermissions", "ArrayOfString"), object("requestedPermissionsFlags", "ArrayOfint"),
          text("requiredAccountType"), flag("requiredForAllUsers"), text("restrictedAccountType"),
          object("services", "ArrayOfServiceInfo"), text("sharedUserId"), int32("sharedUserLabel"),
          object("signatures", "ArrayOfSignature"), int32("versionCode"), text("versionName")}},
        {EXPECTED_CLASS(WSArrayOfConfigurationInfo), "ArrayOfConfigurationInfo", WSShape::ListWrapper,
         {objects("ConfigurationInfos", "ConfigurationInfo", "ConfigurationInfo")}},
        {EXPECTED_CLASS(WSArrayOfInstrumentationInfo), "ArrayOfInstrumentationInfo", WSShape::ListWrapper,
         {objects("InstrumentationInfos", "InstrumentationInfo", "InstrumentationInfo")}},
        {EXPECTED_CLASS(WSArrayOfPermissionInfo), "ArrayOfPermissionInfo", WSShape::ListWrapper,
         {objects("PermissionInfos", "PermissionInfo", "PermissionInfo")}},
        {EXPECTED_CLASS(WSArrayOfPathPermission), "ArrayOfPathPermission", WSShape::ListWrapper,
         {objects("PathPermissions", "PathPermission", "PathPermission")}},
        {EXPECTED_CLASS(WSArrayOfPatternMatcher), "ArrayOfPatternMatcher", WSShape::ListWrapper,
         {objects("PatternMatchers", "PatternMatcher", "PatternMatcher")}},
        {EXPECTED_CLASS(WSArrayOfProviderInfo), "ArrayOfProviderInfo", WSShape::ListWrapper,
         {objects("ProviderInfos", "ProviderInfo", "ProviderInfo")}},
        {EXPECTED_CLASS(WSArrayOfFeatureInfo), "ArrayOfFeatureInfo", WSShape::ListWrapper,
         {objects("FeatureInfos", "FeatureInfo", "FeatureInfo")}},
        {EXPECTED_CLASS(WSArrayOfServiceInfo), "ArrayOfServiceInfo", WSShape::ListWrapper,
         {objects("ServiceInfos", "ServiceInfo", "ServiceInfo")}},
        {EXPECTED_CLASS(WSArrayOfSignature), "ArrayOfSignature", WSShape::ListWrapper,
         {objects("Signatures", "Signature", "Signature")}},
        {EXPECTED_CLASS(WSCollectionOfPackageInfo), "CollectionOfPackageInfo", WSShape::ListWrapper,
         {objects("PackageInfos", "PackageInfo", "PackageInfo")}},
    },
    {
    }}};

} // namespace
