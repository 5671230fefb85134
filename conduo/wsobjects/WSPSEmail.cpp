#include "WSPSEmail.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSEmail, "PSEmail", WSShape::Record, WSPSEMAIL_FIELDS)
