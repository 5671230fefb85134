#include "WSPSStructuredName.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSStructuredName, "PSStructuredName", WSShape::Record, WSPSSTRUCTUREDNAME_FIELDS)
