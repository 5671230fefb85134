#pragma once
// One URI pattern of a content provider (platform constants only).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSParcelable_Creator)
WS_DECLARE_CLASS(WSPatternMatcher)

#define WSPATTERNMATCHER_FIELDS(F) \
    F(WSInt,                       CONTENTS_FILE_DESCRIPTOR,      setCONTENTS_FILE_DESCRIPTOR,      "CONTENTS_FILE_DESCRIPTOR")      \
    F(WSObj<WSParcelable_Creator>, CREATOR,                       setCREATOR,                       "CREATOR")                       \
    F(WSInt,                       PARCELABLE_WRITE_RETURN_VALUE, setPARCELABLE_WRITE_RETURN_VALUE, "PARCELABLE_WRITE_RETURN_VALUE") \
    F(WSInt,                       PATTERN_LITERAL,               setPATTERN_LITERAL,               "PATTERN_LITERAL")               \
    F(WSInt,                       PATTERN_PREFIX,                setPATTERN_PREFIX,                "PATTERN_PREFIX")                \
    F(WSInt,                       PATTERN_SIMPLE_GLOB,           setPATTERN_SIMPLE_GLOB,           "PATTERN_SIMPLE_GLOB")

class WSPatternMatcher : public WSObject
{
    WS_RECORD(WSPatternMatcher, WSPATTERNMATCHER_FIELDS)

public:
    WS_BITMAP(1)
};
