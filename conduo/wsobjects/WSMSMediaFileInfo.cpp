#include "WSMSMediaFileInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSMSMediaFileInfo, "MSMediaFileInfo", WSShape::Record, WSMSMEDIAFILEINFO_FIELDS)
