#include "WSPSContactGroup.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSContactGroup, "PSContactGroup", WSShape::Record, WSPSCONTACTGROUP_FIELDS)
