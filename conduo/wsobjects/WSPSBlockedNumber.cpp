#include "WSPSBlockedNumber.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSBlockedNumber, "PSBlockedNumber", WSShape::Record, WSPSBLOCKEDNUMBER_FIELDS)
