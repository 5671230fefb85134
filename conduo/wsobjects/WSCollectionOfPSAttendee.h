#pragma once
// The attendees of an event (its field `attendees`).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSAttendee)
WS_DECLARE_CLASS(WSPSAttendee)

#define WSCOLLECTIONOFPSATTENDEE_FIELDS(F) \
    F(WSObjList<WSPSAttendee>, attendees, setAttendees, "attendee")

class WSCollectionOfPSAttendee : public WSObject
{
    WS_RECORD(WSCollectionOfPSAttendee, WSCOLLECTIONOFPSATTENDEE_FIELDS)

public:
    WS_BITMAP(1)
};
