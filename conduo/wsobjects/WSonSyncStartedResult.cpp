#include "WSonSyncStartedResult.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSonSyncStartedResult, "onSyncStartedResult", WSShape::TextType, WSONSYNCSTARTEDRESULT_FIELDS)
