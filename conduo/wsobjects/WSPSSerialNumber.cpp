#include "WSPSSerialNumber.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSSerialNumber, "PSSerialNumber", WSShape::TextType, WSPSSERIALNUMBER_FIELDS)
