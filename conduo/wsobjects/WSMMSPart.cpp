#include "WSMMSPart.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSMMSPart, "MMSPart", WSShape::Record, WSMMSPART_FIELDS)
