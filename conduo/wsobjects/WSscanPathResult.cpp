#include "WSscanPathResult.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSscanPathResult, "scanPathResult", WSShape::Empty, WSSCANPATHRESULT_FIELDS)
