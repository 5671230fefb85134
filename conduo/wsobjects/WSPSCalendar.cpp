#include "WSPSCalendar.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSCalendar, "PSCalendar", WSShape::Record, WSPSCALENDAR_FIELDS)
