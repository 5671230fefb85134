#include "WSPSEvent.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSEvent, "PSEvent", WSShape::Record, WSPSEVENT_FIELDS)
