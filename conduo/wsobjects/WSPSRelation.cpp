#include "WSPSRelation.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSRelation, "PSRelation", WSShape::Record, WSPSRELATION_FIELDS)
