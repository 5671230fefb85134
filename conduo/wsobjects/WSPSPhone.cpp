#include "WSPSPhone.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSPhone, "PSPhone", WSShape::Record, WSPSPHONE_FIELDS)
