#include "WSpreparationResult.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSpreparationResult, "preparationResult", WSShape::TextType, WSPREPARATIONRESULT_FIELDS)
