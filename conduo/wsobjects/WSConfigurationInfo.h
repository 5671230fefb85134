#pragma once
// One configuration preference of a package: the input devices and GL ES
// version that it requires.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSConfigurationInfo)
WS_DECLARE_CLASS(WSParcelable_Creator)

#define WSCONFIGURATIONINFO_FIELDS(F) \
    F(WSInt,                       CONTENTS_FILE_DESCRIPTOR,      setCONTENTS_FILE_DESCRIPTOR,      "CONTENTS_FILE_DESCRIPTOR")      \
    F(WSObj<WSParcelable_Creator>, CREATOR,                       setCREATOR,                       "CREATOR")                       \
    F(WSInt,                       GL_ES_VERSION_UNDEFINED,       setGL_ES_VERSION_UNDEFINED,       "GL_ES_VERSION_UNDEFINED")       \
    F(WSInt,                       INPUT_FEATURE_FIVE_WAY_NAV,    setINPUT_FEATURE_FIVE_WAY_NAV,    "INPUT_FEATURE_FIVE_WAY_NAV")    \
    F(WSInt,                       INPUT_FEATURE_HARD_KEYBOARD,   setINPUT_FEATURE_HARD_KEYBOARD,   "INPUT_FEATURE_HARD_KEYBOARD")   \
    F(WSInt,                       PARCELABLE_WRITE_RETURN_VALUE, setPARCELABLE_WRITE_RETURN_VALUE, "PARCELABLE_WRITE_RETURN_VALUE") \
    F(WSInt,                       reqGlEsVersion,                setReqGlEsVersion,                "reqGlEsVersion")                \
    F(WSInt,                       reqInputFeatures,              setReqInputFeatures,              "reqInputFeatures")              \
    F(WSInt,                       reqKeyboardType,               setReqKeyboardType,               "reqKeyboardType")               \
    F(WSInt,                       reqNavigation,                 setReqNavigation,                 "reqNavigation")                 \
    F(WSInt,                       reqTouchScreen,                setReqTouchScreen,                "reqTouchScreen")

class WSConfigurationInfo : public WSObject
{
    WS_RECORD(WSConfigurationInfo, WSCONFIGURATIONINFO_FIELDS)

public:
    WS_BITMAP(1)
};
