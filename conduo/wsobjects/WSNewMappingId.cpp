#include "WSNewMappingId.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSNewMappingId, "NewMappingId", WSShape::TextType, WSNEWMAPPINGID_FIELDS)
