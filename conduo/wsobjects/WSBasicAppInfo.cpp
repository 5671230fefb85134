#include "WSBasicAppInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSBasicAppInfo, "BasicAppInfo", WSShape::Record, WSBASICAPPINFO_FIELDS)
