#include "WSPSWebsite.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSWebsite, "PSWebsite", WSShape::Record, WSPSWEBSITE_FIELDS)
