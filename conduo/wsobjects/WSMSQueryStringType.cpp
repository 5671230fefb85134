#include "WSMSQueryStringType.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSMSQueryStringType, "MSQueryStringType", WSShape::Record, WSMSQUERYSTRINGTYPE_FIELDS)
