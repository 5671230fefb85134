#pragma once
// One attendee of an event.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSAttendee)

#define WSPSATTENDEE_FIELDS(F) \
    F(WSText, attendeeEmail,  setAttendeeEmail,  "attendeeEmail")  \
    F(WSText, attendeeName,   setAttendeeName,   "attendeeName")   \
    F(WSInt,  attendeeStatus, setAttendeeStatus, "attendeeStatus") \
    F(WSInt,  attendeeType,   setAttendeeType,   "attendeeType")   \
    F(WSText, relationship,   setRelationship,   "relationship")

class WSPSAttendee : public WSObject
{
    WS_RECORD(WSPSAttendee, WSPSATTENDEE_FIELDS)

public:
    WS_BITMAP(1)
};
