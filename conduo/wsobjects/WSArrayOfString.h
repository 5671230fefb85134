#pragma once
// A list of strings embedded in application and package records; also a list of
// package names sent to the application service.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOfString)

#define WSARRAYOFSTRING_FIELDS(F) \
    F(WSTextList, Strings, setStrings, "String")

class WSArrayOfString : public WSObject
{
    WS_RECORD(WSArrayOfString, WSARRAYOFSTRING_FIELDS)

public:
    WS_BITMAP(1)
};
