#pragma once
// Calendars: replies, and the body of adding and updating them (root
// "PSCalcendarsList").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSCalendar)
WS_DECLARE_CLASS(WSPSCalendar)

#define WSCOLLECTIONOFPSCALENDAR_FIELDS(F) \
    F(WSObjList<WSPSCalendar>, items, setItems, "item")

class WSCollectionOfPSCalendar : public WSObject
{
    WS_RECORD(WSCollectionOfPSCalendar, WSCOLLECTIONOFPSCALENDAR_FIELDS)

public:
    WS_BITMAP(1)
};
