#pragma once
// One column name or selection argument of a media query.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSMSQueryStringType)

#define WSMSQUERYSTRINGTYPE_FIELDS(F) \
    F(WSText, stringValue, setStringValue, "stringValue")

class WSMSQueryStringType : public WSObject
{
    WS_RECORD(WSMSQueryStringType, WSMSQUERYSTRINGTYPE_FIELDS)

public:
    WS_BITMAP(1)
};
