#include "WSFSStats.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSFSStats, "FSStats", WSShape::Record, WSFSSTATS_FIELDS)
