#include "WSRemoveContentResult.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSRemoveContentResult, "RemoveContentResult", WSShape::TextType, WSREMOVECONTENTRESULT_FIELDS)
