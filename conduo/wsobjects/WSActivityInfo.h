#pragma once
// One activity (or receiver) of a package; fields in capitals carry the platform
// constants of those names as the phone sends them.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSActivityInfo)
WS_DECLARE_CLASS(WSApplicationInfo)
WS_DECLARE_CLASS(WSArrayOfint)
WS_DECLARE_CLASS(WSBundle)
WS_DECLARE_CLASS(WSParcelable_Creator)

#define WSACTIVITYINFO_FIELDS(F) \
    F(WSInt,                       CONFIG_DENSITY,                        setCONFIG_DENSITY,                        "CONFIG_DENSITY")                        \
    F(WSInt,                       CONFIG_FLIPFONT,                       setCONFIG_FLIPFONT,                       "CONFIG_FLIPFONT")                       \
    F(WSInt,                       CONFIG_FONT_SCALE,                     setCONFIG_FONT_SCALE,                     "CONFIG_FONT_SCALE")                     \
    F(WSInt,                       CONFIG_FONT_SIZE,                      setCONFIG_FONT_SIZE,                      "CONFIG_FONT_SIZE")                      \
    F(WSInt,                       CONFIG_KEYBOARD,                       setCONFIG_KEYBOARD,                       "CONFIG_KEYBOARD")                       \
    F(WSInt,                       CONFIG_KEYBOARD_HIDDEN,                setCONFIG_KEYBOARD_HIDDEN,                "CONFIG_KEYBOARD_HIDDEN")                \
    F(WSInt,                       CONFIG_LAYOUT_DIRECTION,               setCONFIG_LAYOUT_DIRECTION,               "CONFIG_LAYOUT_DIRECTION")               \
    F(WSInt,                       CONFIG_LOCALE,                         setCONFIG_LOCALE,                         "CONFIG_LOCALE")                         \
    F(WSInt,                       CONFIG_MCC,                            setCONFIG_MCC,                            "CONFIG_MCC")                            \
    F(WSInt,                       CONFIG_MNC,                            setCONFIG_MNC,                            "CONFIG_MNC")                            \
    F(WSObj<WSArrayOfint>,         CONFIG_NATIVE_BITS,                    setCONFIG_NATIVE_BITS,                    "CONFIG_NATIVE_BITS")                    \
    F(WSInt,                       CONFIG_NAVIGATION,                     setCONFIG_NAVIGATION,                     "CONFIG_NAVIGATION")                     \
    F(WSInt,                       CONFIG_ORIENTATION,                    setCONFIG_ORIENTATION,                    "CONFIG_ORIENTATION")                    \
    F(WSInt,                       CONFIG_SCREEN_LAYOUT,                  setCONFIG_SCREEN_LAYOUT,                  "CONFIG_SCREEN_LAYOUT")                  \
    F(WSInt,                       CONFIG_SCREEN_SIZE,                    setCONFIG_SCREEN_SIZE,                    "CONFIG_SCREEN_SIZE")                    \
    F(WSInt,                       CONFIG_SKIN,                           setCONFIG_SKIN,                           "CONFIG_SKIN")                           \
    F(WSInt,                       CONFIG_SMALLEST_SCREEN_SIZE,           setCONFIG_SMALLEST_SCREEN_SIZE,           "CONFIG_SMALLEST_SCREEN_SIZE")           \
    F(WSInt,                       CONFIG_TOUCHSCREEN,                    setCONFIG_TOUCHSCREEN,                    "CONFIG_TOUCHSCREEN")                    \
    F(WSInt,                       CONFIG_UI_MODE,                        setCONFIG_UI_MODE,                        "CONFIG_UI_MODE")                        \
    F(WSInt,                       CONTENTS_FILE_DESCRIPTOR,              setCONTENTS_FILE_DESCRIPTOR,              "CONTENTS_FILE_DESCRIPTOR")              \
    F(WSObj<WSParcelable_Creator>, CREATOR,                               setCREATOR,                               "CREATOR")                               \
    F(WSInt,                       FLAG_ALLOW_TASK_REPARENTING,           setFLAG_ALLOW_TASK_REPARENTING,           "FLAG_ALLOW_TASK_REPARENTING")           \
    F(WSInt,                       FLAG_ALWAYS_RETAIN_TASK_STATE,         setFLAG_ALWAYS_RETAIN_TASK_STATE,         "FLAG_ALWAYS_RETAIN_TASK_STATE")         \
    F(WSInt,                       FLAG_CLEAR_TASK_ON_LAUNCH,             setFLAG_CLEAR_TASK_ON_LAUNCH,             "FLAG_CLEAR_TASK_ON_LAUNCH")             \
    F(WSInt,                       FLAG_EXCLUDE_FROM_RECENTS,             setFLAG_EXCLUDE_FROM_RECENTS,             "FLAG_EXCLUDE_FROM_RECENTS")             \
    F(WSInt,                       FLAG_FINISH_ON_CLOSE_SYSTEM_DIALOGS,   setFLAG_FINISH_ON_CLOSE_SYSTEM_DIALOGS,   "FLAG_FINISH_ON_CLOSE_SYSTEM_DIALOGS")   \
    F(WSInt,                       FLAG_FINISH_ON_TASK_LAUNCH,            setFLAG_FINISH_ON_TASK_LAUNCH,            "FLAG_FINISH_ON_TASK_LAUNCH")            \
    F(WSInt,                       FLAG_HARDWARE_ACCELERATED,             setFLAG_HARDWARE_ACCELERATED,             "FLAG_HARDWARE_ACCELERATED")             \
    F(WSInt,                       FLAG_IMMERSIVE,                        setFLAG_IMMERSIVE,                        "FLAG_IMMERSIVE")                        \
    F(WSInt,                       FLAG_MULTIPROCESS,                     setFLAG_MULTIPROCESS,                     "FLAG_MULTIPROCESS")                     \
    F(WSInt,                       FLAG_NO_HISTORY,                       setFLAG_NO_HISTORY,                       "FLAG_NO_HISTORY")                       \
    F(WSInt,                       FLAG_PRIMARY_USER_ONLY,                setFLAG_PRIMARY_USER_ONLY,                "FLAG_PRIMARY_USER_ONLY")                \
    F(WSInt,                       FLAG_SHOW_ON_LOCK_SCREEN,              setFLAG_SHOW_ON_LOCK_SCREEN,              "FLAG_SHOW_ON_LOCK_SCREEN")              \
    F(WSInt,                       FLAG_SINGLE_USER,                      setFLAG_SINGLE_USER,                      "FLAG_SINGLE_USER")                      \
    F(WSInt,                       FLAG_STATE_NOT_NEEDED,                 setFLAG_STATE_NOT_NEEDED,                 "FLAG_STATE_NOT_NEEDED")                 \
    F(WSInt,                       LAUNCH_MULTIPLE,                       setLAUNCH_MULTIPLE,                       "LAUNCH_MULTIPLE")                       \
    F(WSInt,                       LAUNCH_SINGLE_INSTANCE,                setLAUNCH_SINGLE_INSTANCE,                "LAUNCH_SINGLE_INSTANCE")                \
    F(WSInt,                       LAUNCH_SINGLE_TASK,                    setLAUNCH_SINGLE_TASK,                    "LAUNCH_SINGLE_TASK")                    \
    F(WSInt,                       LAUNCH_SINGLE_TOP,                     setLAUNCH_SINGLE_TOP,                     "LAUNCH_SINGLE_TOP")                     \
    F(WSInt,                       PARCELABLE_WRITE_RETURN_VALUE,         setPARCELABLE_WRITE_RETURN_VALUE,         "PARCELABLE_WRITE_RETURN_VALUE")         \
    F(WSInt,                       SCREEN_ORIENTATION_BEHIND,             setSCREEN_ORIENTATION_BEHIND,             "SCREEN_ORIENTATION_BEHIND")             \
    F(WSInt,                       SCREEN_ORIENTATION_FULL_SENSOR,        setSCREEN_ORIENTATION_FULL_SENSOR,        "SCREEN_ORIENTATION_FULL_SENSOR")        \
    F(WSInt,                       SCREEN_ORIENTATION_FULL_USER,          setSCREEN_ORIENTATION_FULL_USER,          "SCREEN_ORIENTATION_FULL_USER")          \
    F(WSInt,                       SCREEN_ORIENTATION_LANDSCAPE,          setSCREEN_ORIENTATION_LANDSCAPE,          "SCREEN_ORIENTATION_LANDSCAPE")          \
    F(WSInt,                       SCREEN_ORIENTATION_LOCKED,             setSCREEN_ORIENTATION_LOCKED,             "SCREEN_ORIENTATION_LOCKED")             \
    F(WSInt,                       SCREEN_ORIENTATION_NOSENSOR,           setSCREEN_ORIENTATION_NOSENSOR,           "SCREEN_ORIENTATION_NOSENSOR")           \
    F(WSInt,                       SCREEN_ORIENTATION_PORTRAIT,           setSCREEN_ORIENTATION_PORTRAIT,           "SCREEN_ORIENTATION_PORTRAIT")           \
    F(WSInt,                       SCREEN_ORIENTATION_REVERSE_LANDSCAPE,  setSCREEN_ORIENTATION_REVERSE_LANDSCAPE,  "SCREEN_ORIENTATION_REVERSE_LANDSCAPE")  \
    F(WSInt,                       SCREEN_ORIENTATION_REVERSE_PORTRAIT,   setSCREEN_ORIENTATION_REVERSE_PORTRAIT,   "SCREEN_ORIENTATION_REVERSE_PORTRAIT")   \
    F(WSInt,                       SCREEN_ORIENTATION_SENSOR,             setSCREEN_ORIENTATION_SENSOR,             "SCREEN_ORIENTATION_SENSOR")             \
    F(WSInt,                       SCREEN_ORIENTATION_SENSOR_LANDSCAPE,   setSCREEN_ORIENTATION_SENSOR_LANDSCAPE,   "SCREEN_ORIENTATION_SENSOR_LANDSCAPE")   \
    F(WSInt,                       SCREEN_ORIENTATION_SENSOR_PORTRAIT,    setSCREEN_ORIENTATION_SENSOR_PORTRAIT,    "SCREEN_ORIENTATION_SENSOR_PORTRAIT")    \
    F(WSInt,                       SCREEN_ORIENTATION_UNSPECIFIED,        setSCREEN_ORIENTATION_UNSPECIFIED,        "SCREEN_ORIENTATION_UNSPECIFIED")        \
    F(WSInt,                       SCREEN_ORIENTATION_USER,               setSCREEN_ORIENTATION_USER,               "SCREEN_ORIENTATION_USER")               \
    F(WSInt,                       SCREEN_ORIENTATION_USER_LANDSCAPE,     setSCREEN_ORIENTATION_USER_LANDSCAPE,     "SCREEN_ORIENTATION_USER_LANDSCAPE")     \
    F(WSInt,                       SCREEN_ORIENTATION_USER_PORTRAIT,      setSCREEN_ORIENTATION_USER_PORTRAIT,      "SCREEN_ORIENTATION_USER_PORTRAIT")      \
    F(WSInt,                       UIOPTION_SPLIT_ACTION_BAR_WHEN_NARROW, setUIOPTION_SPLIT_ACTION_BAR_WHEN_NARROW, "UIOPTION_SPLIT_ACTION_BAR_WHEN_NARROW") \
    F(WSBool,                      allowFontsizeChange,                   setAllowFontsizeChange,                   "allowFontsizeChange")                   \
    F(WSBool,                      allowSkinChangeAlive,                  setAllowSkinChangeAlive,                  "allowSkinChangeAlive")                  \
    F(WSObj<WSApplicationInfo>,    applicationInfo,                       setApplicationInfo,                       "applicationInfo")                       \
    F(WSInt,                       configChanges,                         setConfigChanges,                         "configChanges")                         \
    F(WSInt,                       descriptionRes,                        setDescriptionRes,                        "descriptionRes")                        \
    F(WSBool,                      enabled,                               setEnabled,                               "enabled")                               \
    F(WSBool,                      exported,                              setExported,                              "exported")                              \
    F(WSInt,                       flags,                                 setFlags,                                 "flags")                                 \
    F(WSInt,                       icon,                                  setIcon,                                  "icon")                                  \
    F(WSInt,                       labelRes,                              setLabelRes,                              "labelRes")                              \
    F(WSInt,                       launchMode,                            setLaunchMode,                            "launchMode")                            \
    F(WSInt,                       logo,                                  setLogo,                                  "logo")                                  \
    F(WSObj<WSBundle>,             metaData,                              setMetaData,                              "metaData")                              \
    F(WSText,                      name,                                  setName,                                  "name")                                  \
    F(WSText,                      nonLocalizedLabel,                     setNonLocalizedLabel,                     "nonLocalizedLabel")                     \
    F(WSText,                      packageName,                           setPackageName,                           "packageName")                           \
    F(WSText,                      parentActivityName,                    setParentActivityName,                    "parentActivityName")                    \
    F(WSText,                      permission,                            setPermission,                            "permission")                            \
    F(WSText,                      processName,                           setProcessName,                           "processName")                           \
    F(WSInt,                       screenOrientation,                     setScreenOrientation,                     "screenOrientation")                     \
    F(WSBool,                      showStartingWindow,                    setShowStartingWindow,                    "showStartingWindow")                    \
    F(WSInt,                       softInputMode,                         setSoftInputMode,                         "softInputMode")                         \
    F(WSText,                      targetActivity,                        setTargetActivity,                        "targetActivity")                        \
    F(WSText,                      taskAffinity,                          setTaskAffinity,                          "taskAffinity")                          \
    F(WSInt,                       theme,                                 setTheme,                                 "theme")                                 \
    F(WSInt,                       uiOptions,                             setUiOptions,                             "uiOptions")

class WSActivityInfo : public WSObject
{
    WS_RECORD(WSActivityInfo, WSACTIVITYINFO_FIELDS)

public:
    WS_BITMAP(1)
    WS_BITMAP(2)
    WS_BITMAP(3)
};
