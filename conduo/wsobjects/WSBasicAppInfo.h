#pragma once
// The short record of one installed app, from which the backup engine picks
// the apps to back up.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSBasicAppInfo)

#define WSBASICAPPINFO_FIELDS(F) \
    F(WSText, backupAgentName,  setBackupAgentName,  "backupAgentName")  \
    F(WSText, dataDir,          setDataDir,          "dataDir")          \
    F(WSInt,  descriptionRes,   setDescriptionRes,   "descriptionRes")   \
    F(WSBool, enabled,          setEnabled,          "enabled")          \
    F(WSInt,  flags,            setFlags,            "flags")            \
    F(WSInt,  icon,             setIcon,             "icon")             \
    F(WSInt,  labelRes,         setLabelRes,         "labelRes")         \
    F(WSInt,  logo,             setLogo,             "logo")             \
    F(WSText, packageName,      setPackageName,      "packageName")      \
    F(WSText, processName,      setProcessName,      "processName")      \
    F(WSText, publicSourceDir,  setPublicSourceDir,  "publicSourceDir")  \
    F(WSText, sourceDir,        setSourceDir,        "sourceDir")        \
    F(WSInt,  targetSdkVersion, setTargetSdkVersion, "targetSdkVersion") \
    F(WSText, taskAffinity,     setTaskAffinity,     "taskAffinity")     \
    F(WSInt,  uid,              setUid,              "uid")

class WSBasicAppInfo : public WSObject
{
    WS_RECORD(WSBasicAppInfo, WSBASICAPPINFO_FIELDS)

public:
    WS_BITMAP(1)
};
