#include "WSZeltoPlatformInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSZeltoPlatformInfo, "ZeltoPlatformInfo", WSShape::Record, WSZELTOPLATFORMINFO_FIELDS)
