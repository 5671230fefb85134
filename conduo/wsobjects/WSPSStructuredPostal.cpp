#include "WSPSStructuredPostal.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSStructuredPostal, "PSStructuredPostal", WSShape::Record, WSPSSTRUCTUREDPOSTAL_FIELDS)
