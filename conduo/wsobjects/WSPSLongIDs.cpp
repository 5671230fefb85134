#include "WSPSLongIDs.h"

#include "WSArrayOflong.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSLongIDs, "PSLongIDs", WSShape::Record, WSPSLONGIDS_FIELDS)
