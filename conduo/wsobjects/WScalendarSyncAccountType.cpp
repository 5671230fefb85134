#include "WScalendarSyncAccountType.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WScalendarSyncAccountType, "calendarSyncAccountType", WSShape::TextType,
                 WSCALENDARSYNCACCOUNTTYPE_FIELDS)
