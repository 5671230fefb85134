#include "WSPSAccountInformation.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSAccountInformation, "PSAccountInformation", WSShape::Record, WSPSACCOUNTINFORMATION_FIELDS)
