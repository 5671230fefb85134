#include "WSPSNickname.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSNickname, "PSNickname", WSShape::Record, WSPSNICKNAME_FIELDS)
