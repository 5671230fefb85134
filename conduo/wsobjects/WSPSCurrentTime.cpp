#include "WSPSCurrentTime.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSCurrentTime, "PSCurrentTime", WSShape::TextType, WSPSCURRENTTIME_FIELDS)
