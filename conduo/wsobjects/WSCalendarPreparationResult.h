#pragma once
// The answer to preparing the calendars for a synchronisation. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCalendarPreparationResult)

#define WSCALENDARPREPARATIONRESULT_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSCalendarPreparationResult : public WSObject
{
    WS_RECORD(WSCalendarPreparationResult, WSCALENDARPREPARATIONRESULT_FIELDS)

public:
    WS_BITMAP(1)
};
