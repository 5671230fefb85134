#pragma once
// Events: replies, and the body of adding and updating them (root "PSEventsList").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSCalEvent)
WS_DECLARE_CLASS(WSPSCalEvent)

#define WSCOLLECTIONOFPSCALEVENT_FIELDS(F) \
    F(WSObjList<WSPSCalEvent>, items, setItems, "item")

class WSCollectionOfPSCalEvent : public WSObject
{
    WS_RECORD(WSCollectionOfPSCalEvent, WSCOLLECTIONOFPSCALEVENT_FIELDS)

public:
    WS_BITMAP(1)
};
