#include "WSRemoveMappingResult.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSRemoveMappingResult, "RemoveMappingResult", WSShape::TextType, WSREMOVEMAPPINGRESULT_FIELDS)
