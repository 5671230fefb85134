#pragma once
// One installed app. ZeltoFlags keeps its place after FLAG_VM_SAFE_MODE, out of
// byte order, as the phone's table has it; fields in capitals carry the
// platform constants of those names as the phone sends them.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSApplicationInfo)
WS_DECLARE_CLASS(WSArrayOfString)
WS_DECLARE_CLASS(WSBundle)
WS_DECLARE_CLASS(WSParcelable_Creator)

#define WSAPPLICATIONINFO_FIELDS(F) \
    F(WSInt,                       CONTENTS_FILE_DESCRIPTOR,       setCONTENTS_FILE_DESCRIPTOR,       "CONTENTS_FILE_DESCRIPTOR")       \
    F(WSObj<WSParcelable_Creator>, CREATOR,                        setCREATOR,                        "CREATOR")                        \
    F(WSInt,                       FLAG_ALLOW_BACKUP,              setFLAG_ALLOW_BACKUP,              "FLAG_ALLOW_BACKUP")              \
    F(WSInt,                       FLAG_ALLOW_CLEAR_USER_DATA,     setFLAG_ALLOW_CLEAR_USER_DATA,     "FLAG_ALLOW_CLEAR_USER_DATA")     \
    F(WSInt,                       FLAG_ALLOW_TASK_REPARENTING,    setFLAG_ALLOW_TASK_REPARENTING,    "FLAG_ALLOW_TASK_REPARENTING")    \
    F(WSInt,                       FLAG_BLOCKED,                   setFLAG_BLOCKED,                   "FLAG_BLOCKED")                   \
    F(WSInt,                       FLAG_CANT_SAVE_STATE,           setFLAG_CANT_SAVE_STATE,           "FLAG_CANT_SAVE_STATE")           \
    F(WSInt,                       FLAG_DATA_PRELOAD,              setFLAG_DATA_PRELOAD,              "FLAG_DATA_PRELOAD")              \
    F(WSInt,                       FLAG_DEBUGGABLE,                setFLAG_DEBUGGABLE,                "FLAG_DEBUGGABLE")                \
    F(WSInt,                       FLAG_EXTERNAL_STORAGE,          setFLAG_EXTERNAL_STORAGE,          "FLAG_EXTERNAL_STORAGE")          \
    F(WSInt,                       FLAG_FACTORY_TEST,              setFLAG_FACTORY_TEST,              "FLAG_FACTORY_TEST")              \
    F(WSInt,                       FLAG_FORWARD_LOCK,              setFLAG_FORWARD_LOCK,              "FLAG_FORWARD_LOCK")              \
    F(WSInt,                       FLAG_HAS_CODE,                  setFLAG_HAS_CODE,                  "FLAG_HAS_CODE")                  \
    F(WSInt,                       FLAG_INSTALLED,                 setFLAG_INSTALLED,                 "FLAG_INSTALLED")                 \
    F(WSInt,                       FLAG_IS_DATA_ONLY,              setFLAG_IS_DATA_ONLY,              "FLAG_IS_DATA_ONLY")              \
    F(WSInt,                       FLAG_KILL_AFTER_RESTORE,        setFLAG_KILL_AFTER_RESTORE,        "FLAG_KILL_AFTER_RESTORE")        \
    F(WSInt,                       FLAG_LARGE_HEAP,                setFLAG_LARGE_HEAP,                "FLAG_LARGE_HEAP")                \
    F(WSInt,                       FLAG_PERSISTENT,                setFLAG_PERSISTENT,                "FLAG_PERSISTENT")                \
    F(WSInt,                       FLAG_PRIVILEGED,                setFLAG_PRIVILEGED,                "FLAG_PRIVILEGED")                \
    F(WSInt,                       FLAG_RESIZEABLE_FOR_SCREENS,    setFLAG_RESIZEABLE_FOR_SCREENS,    "FLAG_RESIZEABLE_FOR_SCREENS")    \
    F(WSInt,                       FLAG_RESTORE_ANY_VERSION,       setFLAG_RESTORE_ANY_VERSION,       "FLAG_RESTORE_ANY_VERSION")       \
    F(WSInt,                       FLAG_STOPPED,                   setFLAG_STOPPED,                   "FLAG_STOPPED")                   \
    F(WSInt,                       FLAG_SUPPORTS_LARGE_SCREENS,    setFLAG_SUPPORTS_LARGE_SCREENS,    "FLAG_SUPPORTS_LARGE_SCREENS")    \
    F(WSInt,                       FLAG_SUPPORTS_NORMAL_SCREENS,   setFLAG_SUPPORTS_NORMAL_SCREENS,   "FLAG_SUPPORTS_NORMAL_SCREENS")   \
    F(WSInt,                       FLAG_SUPPORTS_RTL,              setFLAG_SUPPORTS_RTL,              "FLAG_SUPPORTS_RTL")              \
    F(WSInt,                       FLAG_SUPPORTS_SCREEN_DENSITIES, setFLAG_SUPPORTS_SCREEN_DENSITIES, "FLAG_SUPPORTS_SCREEN_DENSITIES") \
    F(WSInt,                       FLAG_SUPPORTS_SMALL_SCREENS,    setFLAG_SUPPORTS_SMALL_SCREENS,    "FLAG_SUPPORTS_SMALL_SCREENS")    \
    F(WSInt,                       FLAG_SUPPORTS_XLARGE_SCREENS,   setFLAG_SUPPORTS_XLARGE_SCREENS,   "FLAG_SUPPORTS_XLARGE_SCREENS")   \
    F(WSInt,                       FLAG_SYSTEM,                    setFLAG_SYSTEM,                    "FLAG_SYSTEM")                    \
    F(WSInt,                       FLAG_TEST_ONLY,                 setFLAG_TEST_ONLY,                 "FLAG_TEST_ONLY")                 \
    F(WSInt,                       FLAG_UPDATED_DATA_PRELOAD_APP,  setFLAG_UPDATED_DATA_PRELOAD_APP,  "FLAG_UPDATED_DATA_PRELOAD_APP")  \
    F(WSInt,                       FLAG_UPDATED_SYSTEM_APP,        setFLAG_UPDATED_SYSTEM_APP,        "FLAG_UPDATED_SYSTEM_APP")        \
    F(WSInt,                       FLAG_VM_SAFE_MODE,              setFLAG_VM_SAFE_MODE,              "FLAG_VM_SAFE_MODE")              \
    F(WSInt,                       ZeltoFlags,                     setZeltoFlags,                     "ZeltoFlags")                     \
    F(WSInt,                       PARCELABLE_WRITE_RETURN_VALUE,  setPARCELABLE_WRITE_RETURN_VALUE,  "PARCELABLE_WRITE_RETURN_VALUE")  \
    F(WSBool,                      allowSkinChange,                setAllowSkinChange,                "allowSkinChange")                \
    F(WSText,                      backupAgentName,                setBackupAgentName,                "backupAgentName")                \
    F(WSText,                      className,                      setClassName,                      "className")                      \
    F(WSInt,                       compatibleWidthLimitDp,         setCompatibleWidthLimitDp,         "compatibleWidthLimitDp")         \
    F(WSInt,                       configuredButton,               setConfiguredButton,               "configuredButton")               \
    F(WSInt,                       configuredExtFlag,              setConfiguredExtFlag,              "configuredExtFlag")              \
    F(WSText,                      dataDir,                        setDataDir,                        "dataDir")                        \
    F(WSInt,                       descriptionRes,                 setDescriptionRes,                 "descriptionRes")                 \
    F(WSBool,                      disableSketcher,                setDisableSketcher,                "disableSketcher")                \
    F(WSBool,                      displayed,                      setDisplayed,                      "displayed")                      \
    F(WSBool,                      enabled,                        setEnabled,                        "enabled")                        \
    F(WSInt,                       enabledSetting,                 setEnabledSetting,                 "enabledSetting")                 \
    F(WSInt,                       flags,                          setFlags,                          "flags")                          \
    F(WSBool,                      gmsApp,                         setGmsApp,                         "gmsApp")                         \
    F(WSBool,                      hasZeltoSignature,              setHasZeltoSignature,              "hasZeltoSignature")              \
    F(WSBool,                      zeltoApp,                       setZeltoApp,                       "zeltoApp")                       \
    F(WSInt,                       icon,                           setIcon,                           "icon")                           \
    F(WSInt,                       installLocation,                setInstallLocation,                "installLocation")                \
    F(WSBool,                      isDirty,                        setIsDirty,                        "isDirty")                        \
    F(WSBool,                      isHideApk,                      setIsHideApk,                      "isHideApk")                      \
    F(WSBool,                      isSkinApk,                      setIsSkinApk,                      "isSkinApk")                      \
    F(WSInt,                       labelRes,                       setLabelRes,                       "labelRes")                       \
    F(WSInt,                       largestWidthLimitDp,            setLargestWidthLimitDp,            "largestWidthLimitDp")            \
    F(WSInt,                       logo,                           setLogo,                           "logo")                           \
    F(WSText,                      manageSpaceActivityName,        setManageSpaceActivityName,        "manageSpaceActivityName")        \
    F(WSObj<WSBundle>,             metaData,                       setMetaData,                       "metaData")                       \
    F(WSText,                      name,                           setName,                           "name")                           \
    F(WSText,                      nativeLibraryDir,               setNativeLibraryDir,               "nativeLibraryDir")               \
    F(WSText,                      nonLocalizedLabel,              setNonLocalizedLabel,              "nonLocalizedLabel")              \
    F(WSText,                      packageName,                    setPackageName,                    "packageName")                    \
    F(WSText,                      permission,                     setPermission,                     "permission")                     \
    F(WSText,                      processName,                    setProcessName,                    "processName")                    \
    F(WSText,                      publicSourceDir,                setPublicSourceDir,                "publicSourceDir")                \
    F(WSInt,                       requiresSmallestWidthDp,        setRequiresSmallestWidthDp,        "requiresSmallestWidthDp")        \
    F(WSObj<WSArrayOfString>,      resourceDirs,                   setResourceDirs,                   "resourceDirs")                   \
    F(WSText,                      seinfo,                         setSeinfo,                         "seinfo")                         \
    F(WSObj<WSArrayOfString>,      sharedLibraryFiles,             setSharedLibraryFiles,             "sharedLibraryFiles")             \
    F(WSInt,                       skinVersion,                    setSkinVersion,                    "skinVersion")                    \
    F(WSText,                      sourceDir,                      setSourceDir,                      "sourceDir")                      \
    F(WSInt,                       targetSdkVersion,               setTargetSdkVersion,               "targetSdkVersion")               \
    F(WSText,                      taskAffinity,                   setTaskAffinity,                   "taskAffinity")                   \
    F(WSInt,                       theme,                          setTheme,                          "theme")                          \
    F(WSInt,                       uiOptions,                      setUiOptions,                      "uiOptions")                      \
    F(WSInt,                       uid,                            setUid,                            "uid")                            \
    F(WSBool,                      usedHWAcce,                     setUsedHWAcce,                     "usedHWAcce")

class WSApplicationInfo : public WSObject
{
    WS_RECORD(WSApplicationInfo, WSAPPLICATIONINFO_FIELDS)

public:
    WS_BITMAP(1)
    WS_BITMAP(2)
    WS_BITMAP(3)
};
