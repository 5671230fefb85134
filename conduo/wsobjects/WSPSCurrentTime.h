#pragma once
// The phone's current time, as the contacts and calendars services give it. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSCurrentTime)

#define WSPSCURRENTTIME_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSPSCurrentTime : public WSObject
{
    WS_RECORD(WSPSCurrentTime, WSPSCURRENTTIME_FIELDS)

public:
    WS_BITMAP(1)
};
