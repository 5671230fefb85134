#pragma once
// One content provider of a package.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSApplicationInfo)
WS_DECLARE_CLASS(WSArrayOfPathPermission)
WS_DECLARE_CLASS(WSArrayOfPatternMatcher)
WS_DECLARE_CLASS(WSBundle)
WS_DECLARE_CLASS(WSParcelable_Creator)
WS_DECLARE_CLASS(WSProviderInfo)

#define WSPROVIDERINFO_FIELDS(F) \
    F(WSInt,                          CONTENTS_FILE_DESCRIPTOR,      setCONTENTS_FILE_DESCRIPTOR,      "CONTENTS_FILE_DESCRIPTOR")      \
    F(WSObj<WSParcelable_Creator>,    CREATOR,                       setCREATOR,                       "CREATOR")                       \
    F(WSInt,                          FLAG_SINGLE_USER,              setFLAG_SINGLE_USER,              "FLAG_SINGLE_USER")              \
    F(WSInt,                          PARCELABLE_WRITE_RETURN_VALUE, setPARCELABLE_WRITE_RETURN_VALUE, "PARCELABLE_WRITE_RETURN_VALUE") \
    F(WSObj<WSApplicationInfo>,       applicationInfo,               setApplicationInfo,               "applicationInfo")               \
    F(WSText,                         authority,                     setAuthority,                     "authority")                     \
    F(WSInt,                          descriptionRes,                setDescriptionRes,                "descriptionRes")                \
    F(WSBool,                         enabled,                       setEnabled,                       "enabled")                       \
    F(WSBool,                         exported,                      setExported,                      "exported")                      \
    F(WSInt,                          flags,                         setFlags,                         "flags")                         \
    F(WSBool,                         grantUriPermissions,           setGrantUriPermissions,           "grantUriPermissions")           \
    F(WSInt,                          icon,                          setIcon,                          "icon")                          \
    F(WSInt,                          initOrder,                     setInitOrder,                     "initOrder")                     \
    F(WSBool,                         isSyncable,                    setIsSyncable,                    "isSyncable")                    \
    F(WSInt,                          labelRes,                      setLabelRes,                      "labelRes")                      \
    F(WSInt,                          logo,                          setLogo,                          "logo")                          \
    F(WSObj<WSBundle>,                metaData,                      setMetaData,                      "metaData")                      \
    F(WSBool,                         multiprocess,                  setMultiprocess,                  "multiprocess")                  \
    F(WSText,                         name,                          setName,                          "name")                          \
    F(WSText,                         nonLocalizedLabel,             setNonLocalizedLabel,             "nonLocalizedLabel")             \
    F(WSText,                         packageName,                   setPackageName,                   "packageName")                   \
    F(WSObj<WSArrayOfPathPermission>, pathPermissions,               setPathPermissions,               "pathPermissions")               \
    F(WSText,                         processName,                   setProcessName,                   "processName")                   \
    F(WSText,                         readPermission,                setReadPermission,                "readPermission")                \
    F(WSObj<WSArrayOfPatternMatcher>, uriPermissionPatterns,         setUriPermissionPatterns,         "uriPermissionPatterns")         \
    F(WSText,                         writePermission,               setWritePermission,               "writePermission")

class WSProviderInfo : public WSObject
{
    WS_RECORD(WSProviderInfo, WSPROVIDERINFO_FIELDS)

public:
    WS_BITMAP(1)
};
