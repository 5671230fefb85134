// The applications family.
#include "ExpectedTables.h"

#include "WSActivityInfo.h"
#include "WSApplicationInfo.h"
#include "WSArrayOfActivityInfo.h"
#include "WSBasicAppInfo.h"
#include "WSCollectionOfApplicationInfo.h"
#include "WSCollectionOfBasicAppInfo.h"

using namespace expected;

namespace {

const Registration applications{{"Applications",
    {
        {EXPECTED_CLASS(WSApplicationInfo), "ApplicationInfo", WSShape::Record,
         {int32("CONTENTS_FILE_DESCRIPTOR"), object("CREATOR", "Parcelable.Creator"), int32("FLAG_ALLOW_BACKUP"),
          int32("FLAG_ALLOW_CLEAR_USER_DATA"), int32("FLAG_ALLOW_TASK_REPARENTING"), int32("FLAG_BLOCKED"),
          int32("FLAG_CANT_SAVE_STATE"), int32("FLAG_DATA_PRELOAD"), int32("FLAG_DEBUGGABLE"),
          int32("FLAG_EXTERNAL_STORAGE"), int32("FLAG_FACTORY_TEST"), int32("FLAG_FORWARD_LOCK"),
          int32("FLAG_HAS_CODE"), int32("FLAG_INSTALLED"), int32("FLAG_IS_DATA_ONLY"),
          int32("FLAG_KILL_AFTER_RESTORE"), int32("FLAG_LARGE_HEAP"), int32("FLAG_PERSISTENT"),
          int32("FLAG_PRIVILEGED"), int32("FLAG_RESIZEABLE_FOR_SCREENS"), int32("FLAG_RESTORE_ANY_VERSION"),
          int32("FLAG_STOPPED"), int32("FLAG_SUPPORTS_LARGE_SCREENS"), int32("FLAG_SUPPORTS_NORMAL_SCREENS"),
          int32("FLAG_SUPPORTS_RTL"), int32("FLAG_SUPPORTS_SCREEN_DENSITIES"),
          int32("FLAG_SUPPORTS_SMALL_SCREENS"), int32("FLAG_SUPPORTS_XLARGE_SCREENS"), int32("FLAG_SYSTEM"),
          int32("FLAG_TEST_ONLY"), int32("FLAG_UPDATED_DATA_PRELOAD_APP"), int32("FLAG_UPDATED_SYSTEM_APP"),
          int32("FLAG_VM_SAFE_MODE"), int32("ZeltoFlags"), int32("PARCELABLE_WRITE_RETURN_VALUE"),
          flag("allowSkinChange"), text("backupAgentName"), text("className"), int32("compatibleWidthLimitDp"),
          int32("configuredButton"), int32("configuredExtFlag"), text("dataDir"), int32("descriptionRes"),
          flag("disableSketcher"), flag("displayed"), flag("enabled"), int32("enabledSetting"), int32("flags"),
          flag("gmsApp"), flag("hasZeltoSignature"), flag("zeltoApp"), int32("icon"), int32("installLocation"),
          flag("isDirty"), flag("isHideApk"), flag("isSkinApk"), int32("labelRes"), int32("largestWidthLimitDp"),
          int32("logo"), text("manageSpaceActivityName"), object("metaData", "Bundle"), text("name"),
          text("nativeLibraryDir"), text("nonLocalizedLabel"), text("packageName"), text("permission"),
          text("processName"), text("publicSourceDir"), int32("requiresSmallestWidthDp"), object("resourceDirs",
          "ArrayOfString"), text("seinfo"), object("sharedLibraryFiles", "ArrayOfString"), int32("skinVersion"),
          text("sourceDir"), int32("targetSdkVersion"), text("taskAffinity"), int32("theme"), int32("uiOptions"),
          int32("uid"), flag("usedHWAcce")}},
        {EXPECTED_CLASS(WSBasicAppInfo), "BasicAppInfo", WSShape::Record,
         {text("backupAgentName"), text("dataDir"), int32("descriptionRes"), flag("enabled"), int32("flags"),
          int32("icon"), int32("labelRes"), int32("logo"), text("packageName"), text("processName"),
          text("publicSourceDir"), text("sourceDir"), int32("targetSdkVersion"), text("taskAffinity"),
          int32("uid")}},
        {EXPECTED_CLASS(WSCollectionOfBasicAppInfo), "CollectionOfBasicAppInfo", WSShape::ListWrapper,
         {objects("BasicAppInfos", "BasicAppInfo", "BasicAppInfo")}},
        {EXPECTED_CLASS(WSCollectionOfApplicationInfo), "CollectionOfApplicationInfo", WSShape::ListWrapper,
         {objects("ApplicationInfos", "ApplicationInfo", "ApplicationInfo")}},
        {EXPECTED_CLASS(WSActivityInfo), "ActivityInfo", WSShape::Record,
         {int32("CONFIG_DENSITY"), int32("CONFIG_FLIPFONT"), int32("CONFIG_FONT_SCALE"),
          int32("CONFIG_FONT_SIZE"), int32("CONFIG_KEYBOARD"), int32("CONFIG_KEYBOARD_HIDDEN"),
          int32("CONFIG_LAYOUT_DIRECTION"), int32("CONFIG_LOCALE"), int32("CONFIG_MCC"), int32("CONFIG_MNC"),
          object("CONFIG_NATIVE_BITS", "ArrayOfint"), int32("CONFIG_NAVIGATION"), int32("CONFIG_ORIENTATION"),
          int32("CONFIG_SCREEN_LAYOUT"), int32("CONFIG_SCREEN_SIZE"), int32("CONFIG_SKIN"),
          int32("CONFIG_SMALLEST_SCREEN_SIZE"), int32("CONFIG_TOUCHSCREEN"), int32("CONFIG_UI_MODE"),
          int32("CONTENTS_FILE_DESCRIPTOR"), object("CREATOR", "Parcelable.Creator"),
          int32("FLAG_ALLOW_TASK_REPARENTING"), int32("FLAG_ALWAYS_RETAIN_TASK_STATE"),
          int32("FLAG_CLEAR_TASK_ON_LAUNCH"), int32("FLAG_EXCLUDE_FROM_RECENTS"),
          int32("FLAG_FINISH_ON_CLOSE_SYSTEM_DIALOGS"), int32("FLAG_FINISH_ON_TASK_LAUNCH"),
          int32("FLAG_HARDWARE_ACCELERATED"), int32("FLAG_IMMERSIVE"), int32("FLAG_MULTIPROCESS"),
          int32("FLAG_NO_HISTORY"), int32("FLAG_PRIMARY_USER_ONLY"), int32("FLAG_SHOW_ON_LOCK_SCREEN"),
          int32("FLAG_SINGLE_USER"), int32("FLAG_STATE_NOT_NEEDED"), int32("LAUNCH_MULTIPLE"),
          int32("LAUNCH_SINGLE_INSTANCE"), int32("LAUNCH_SINGLE_TASK"), int32("LAUNCH_SINGLE_TOP"),
          int32("PARCELABLE_WRITE_RETURN_VALUE"), int32("SCREEN_ORIENTATION_BEHIND"),
          int32("SCREEN_ORIENTATION_FULL_SENSOR"), int32("SCREEN_ORIENTATION_FULL_USER"),
          int32("SCREEN_ORIENTATION_LANDSCAPE"), int32("SCREEN_ORIENTATION_LOCKED"),
          int32("SCREEN_ORIENTATION_NOSENSOR"), int32("SCREEN_ORIENTATION_PORTRAIT"),
          int32("SCREEN_ORIENTATION_REVERSE_LANDSCAPE"), int32("SCREEN_ORIENTATION_REVERSE_PORTRAIT"),
          int32("SCREEN_ORIENTATION_SENSOR"), int32("SCREEN_ORIENTATION_SENSOR_LANDSCAPE"),
          int32("SCREEN_ORIENTATION_SENSOR_PORTRAIT"), int32("SCREEN_ORIENTATION_UNSPECIFIED"),
          int32("SCREEN_ORIENTATION_USER"), int32("SCREEN_ORIENTATION_USER_LANDSCAPE"),
          int32("SCREEN_ORIENTATION_USER_PORTRAIT"), int32("UIOPTION_SPLIT_ACTION_BAR_WHEN_NARROW"),
          flag("allowFontsizeChange"), flag("allowSkinChangeAlive"), object("applicationInfo", "ApplicationInfo"),
          int32("configChanges"), int32("descriptionRes"), flag("enabled"), flag("exported"), int32("flags"),
          int32("icon"), int32("labelRes"), int32("launchMode"), int32("logo"), object("metaData", "Bundle"),
          text("name"), text("nonLocalizedLabel"), text("packageName"), text("parentActivityName"),
          text("permission"), text("processName"), int32("screenOrientation"), flag("showStartingWindow"),
          int32("softInputMode"), text("targetActivity"), text("taskAffinity"), int32("theme"), int32("uiOptions")}},
        {EXPECTED_CLASS(WSArrayOfActivityInfo), "ArrayOfActivityInfo", WSShape::ListWrapper,
         {objects("ActivityInfos", "ActivityInfo", "ActivityInfo")}},
    },
    {
        {"WSCollectionOfBasicAppInfo", "BasicAppInfos", 1, 0x1},
    }}};

} // namespace
