#pragma once
// One permission that a package declares.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSBundle)
WS_DECLARE_CLASS(WSParcelable_Creator)
WS_DECLARE_CLASS(WSPermissionInfo)

#define WSPERMISSIONINFO_FIELDS(F) \
    F(WSInt,                       CONTENTS_FILE_DESCRIPTOR,       setCONTENTS_FILE_DESCRIPTOR,       "CONTENTS_FILE_DESCRIPTOR")       \
    F(WSObj<WSParcelable_Creator>, CREATOR,                        setCREATOR,                        "CREATOR")                        \
    F(WSInt,                       FLAG_COSTS_MONEY,               setFLAG_COSTS_MONEY,               "FLAG_COSTS_MONEY")               \
    F(WSInt,                       PARCELABLE_WRITE_RETURN_VALUE,  setPARCELABLE_WRITE_RETURN_VALUE,  "PARCELABLE_WRITE_RETURN_VALUE")  \
    F(WSInt,                       PROTECTION_DANGEROUS,           setPROTECTION_DANGEROUS,           "PROTECTION_DANGEROUS")           \
    F(WSInt,                       PROTECTION_FLAG_DEVELOPMENT,    setPROTECTION_FLAG_DEVELOPMENT,    "PROTECTION_FLAG_DEVELOPMENT")    \
    F(WSInt,                       PROTECTION_FLAG_SYSTEM,         setPROTECTION_FLAG_SYSTEM,         "PROTECTION_FLAG_SYSTEM")         \
    F(WSInt,                       PROTECTION_MASK_BASE,           setPROTECTION_MASK_BASE,           "PROTECTION_MASK_BASE")           \
    F(WSInt,                       PROTECTION_MASK_FLAGS,          setPROTECTION_MASK_FLAGS,          "PROTECTION_MASK_FLAGS")          \
    F(WSInt,                       PROTECTION_NORMAL,              setPROTECTION_NORMAL,              "PROTECTION_NORMAL")              \
    F(WSInt,                       PROTECTION_SIGNATURE,           setPROTECTION_SIGNATURE,           "PROTECTION_SIGNATURE")           \
    F(WSInt,                       PROTECTION_SIGNATURE_OR_SYSTEM, setPROTECTION_SIGNATURE_OR_SYSTEM, "PROTECTION_SIGNATURE_OR_SYSTEM") \
    F(WSInt,                       descriptionRes,                 setDescriptionRes,                 "descriptionRes")                 \
    F(WSInt,                       flags,                          setFlags,                          "flags")                          \
    F(WSText,                      group,                          setGroup,                          "group")                          \
    F(WSInt,                       icon,                           setIcon,                           "icon")                           \
    F(WSInt,                       labelRes,                       setLabelRes,                       "labelRes")                       \
    F(WSInt,                       logo,                           setLogo,                           "logo")                           \
    F(WSObj<WSBundle>,             metaData,                       setMetaData,                       "metaData")                       \
    F(WSText,                      name,                           setName,                           "name")                           \
    F(WSText,                      nonLocalizedDescription,        setNonLocalizedDescription,        "nonLocalizedDescription")        \
    F(WSText,                      nonLocalizedLabel,              setNonLocalizedLabel,              "nonLocalizedLabel")              \
    F(WSText,                      packageName,                    setPackageName,                    "packageName")                    \
    F(WSInt,                       protectionLevel,                setProtectionLevel,                "protectionLevel")

class WSPermissionInfo : public WSObject
{
    WS_RECORD(WSPermissionInfo, WSPERMISSIONINFO_FIELDS)

public:
    WS_BITMAP(1)
};
