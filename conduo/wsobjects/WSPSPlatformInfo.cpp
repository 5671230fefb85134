#include "WSPSPlatformInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSPlatformInfo, "PSPlatformInfo", WSShape::Record, WSPSPLATFORMINFO_FIELDS)
