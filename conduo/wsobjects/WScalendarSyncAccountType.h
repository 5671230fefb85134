#pragma once
// The account type that calendars synchronise with. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WScalendarSyncAccountType)

#define WSCALENDARSYNCACCOUNTTYPE_FIELDS(F) \
    F(WSText, content, setContent, "")

class WScalendarSyncAccountType : public WSObject
{
    WS_RECORD(WScalendarSyncAccountType, WSCALENDARSYNCACCOUNTTYPE_FIELDS)

public:
    WS_BITMAP(1)
};
