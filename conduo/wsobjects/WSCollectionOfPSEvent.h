#pragma once
// The date rows of a raw contact (its field `events`).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSEvent)
WS_DECLARE_CLASS(WSPSEvent)

#define WSCOLLECTIONOFPSEVENT_FIELDS(F) \
    F(WSObjList<WSPSEvent>, PSEvents, setPSEvents, "PSEvent")

class WSCollectionOfPSEvent : public WSObject
{
    WS_RECORD(WSCollectionOfPSEvent, WSCOLLECTIONOFPSEVENT_FIELDS)

public:
    WS_BITMAP(1)
};
