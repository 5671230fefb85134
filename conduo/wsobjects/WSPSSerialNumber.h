#pragma once
// The phone's serial number, as the element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSSerialNumber)

#define WSPSSERIALNUMBER_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSPSSerialNumber : public WSObject
{
    WS_RECORD(WSPSSerialNumber, WSPSSERIALNUMBER_FIELDS)

public:
    WS_BITMAP(1)
};
