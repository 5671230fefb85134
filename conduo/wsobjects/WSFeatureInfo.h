#pragma once
// One feature that a package requires.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSFeatureInfo)
WS_DECLARE_CLASS(WSParcelable_Creator)

#define WSFEATUREINFO_FIELDS(F) \
    F(WSInt,                       CONTENTS_FILE_DESCRIPTOR,      setCONTENTS_FILE_DESCRIPTOR,      "CONTENTS_FILE_DESCRIPTOR")      \
    F(WSObj<WSParcelable_Creator>, CREATOR,                       setCREATOR,                       "CREATOR")                       \
    F(WSInt,                       FLAG_REQUIRED,                 setFLAG_REQUIRED,                 "FLAG_REQUIRED")                 \
    F(WSInt,                       GL_ES_VERSION_UNDEFINED,       setGL_ES_VERSION_UNDEFINED,       "GL_ES_VERSION_UNDEFINED")       \
    F(WSInt,                       PARCELABLE_WRITE_RETURN_VALUE, setPARCELABLE_WRITE_RETURN_VALUE, "PARCELABLE_WRITE_RETURN_VALUE") \
    F(WSInt,                       flags,                         setFlags,                         "flags")                         \
    F(WSText,                      name,                          setName,                          "name")                          \
    F(WSInt,                       reqGlEsVersion,                setReqGlEsVersion,                "reqGlEsVersion")

class WSFeatureInfo : public WSObject
{
    WS_RECORD(WSFeatureInfo, WSFEATUREINFO_FIELDS)

public:
    WS_BITMAP(1)
};
