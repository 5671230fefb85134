#include "WSPSAttendee.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSAttendee, "PSAttendee", WSShape::Record, WSPSATTENDEE_FIELDS)
