#pragma once
// One service of a package.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSApplicationInfo)
WS_DECLARE_CLASS(WSBundle)
WS_DECLARE_CLASS(WSParcelable_Creator)
WS_DECLARE_CLASS(WSServiceInfo)

#define WSSERVICEINFO_FIELDS(F) \
    F(WSInt,                       CONTENTS_FILE_DESCRIPTOR,      setCONTENTS_FILE_DESCRIPTOR,      "CONTENTS_FILE_DESCRIPTOR")      \
    F(WSObj<WSParcelable_Creator>, CREATOR,                       setCREATOR,                       "CREATOR")                       \
    F(WSInt,                       FLAG_ISOLATED_PROCESS,         setFLAG_ISOLATED_PROCESS,         "FLAG_ISOLATED_PROCESS")         \
    F(WSInt,                       FLAG_SINGLE_USER,              setFLAG_SINGLE_USER,              "FLAG_SINGLE_USER")              \
    F(WSInt,                       FLAG_STOP_WITH_TASK,           setFLAG_STOP_WITH_TASK,           "FLAG_STOP_WITH_TASK")           \
    F(WSInt,                       PARCELABLE_WRITE_RETURN_VALUE, setPARCELABLE_WRITE_RETURN_VALUE, "PARCELABLE_WRITE_RETURN_VALUE") \
    F(WSObj<WSApplicationInfo>,    applicationInfo,               setApplicationInfo,               "applicationInfo")               \
    F(WSInt,                       descriptionRes,                setDescriptionRes,                "descriptionRes")                \
    F(WSBool,                      enabled,                       setEnabled,                       "enabled")                       \
    F(WSBool,                      exported,                      setExported,                      "exported")                      \
    F(WSInt,                       flags,                         setFlags,                         "flags")                         \
    F(WSInt,                       icon,                          setIcon,                          "icon")                          \
    F(WSInt,                       labelRes,                      setLabelRes,                      "labelRes")                      \
    F(WSInt,                       logo,                          setLogo,                          "logo")                          \
    F(WSObj<WSBundle>,             metaData,                      setMetaData,                      "metaData")                      \
    F(WSText,                      name,                          setName,                          "name")                          \
    F(WSText,                      nonLocalizedLabel,             setNonLocalizedLabel,             "nonLocalizedLabel")             \
    F(WSText,                      packageName,                   setPackageName,                   "packageName")                   \
    F(WSText,                      permission,                    setPermission,                    "permission")                    \
    F(WSText,                      processName,                   setProcessName,                   "processName")

class WSServiceInfo : public WSObject
{
    WS_RECORD(WSServiceInfo, WSSERVICEINFO_FIELDS)

public:
    WS_BITMAP(1)
};
