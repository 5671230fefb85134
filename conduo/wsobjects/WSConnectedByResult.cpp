#include "WSConnectedByResult.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSConnectedByResult, "ConnectedByResult", WSShape::TextType, WSCONNECTEDBYRESULT_FIELDS)
