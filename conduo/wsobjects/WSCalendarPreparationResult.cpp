#include "WSCalendarPreparationResult.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCalendarPreparationResult, "CalendarPreparationResult", WSShape::TextType,
                 WSCALENDARPREPARATIONRESULT_FIELDS)
