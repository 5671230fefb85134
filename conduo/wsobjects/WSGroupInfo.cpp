#include "WSGroupInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSGroupInfo, "GroupInfo", WSShape::Empty, WSGROUPINFO_FIELDS)
