#include "WSAddContentResult.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSAddContentResult, "AddContentResult", WSShape::TextType, WSADDCONTENTRESULT_FIELDS)
