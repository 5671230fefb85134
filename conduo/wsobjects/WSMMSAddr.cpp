#include "WSMMSAddr.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSMMSAddr, "MMSAddr", WSShape::Record, WSMMSADDR_FIELDS)
