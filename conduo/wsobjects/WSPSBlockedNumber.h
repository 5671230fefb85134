#pragma once
// One blocked phone number.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSBlockedNumber)

#define WSPSBLOCKEDNUMBER_FIELDS(F) \
    F(WSText, CONTENT_URI, setCONTENT_URI, "CONTENT_URI") \
    F(WSText, lID,         setLID,         "lID")         \
    F(WSText, sNumber,     setSNumber,     "sNumber")

class WSPSBlockedNumber : public WSObject
{
    WS_RECORD(WSPSBlockedNumber, WSPSBLOCKEDNUMBER_FIELDS)

public:
    WS_BITMAP(1)
};
