#include "WSLMTOfPLAfterAddingAudios.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSLMTOfPLAfterAddingAudios,
                 "LMTOfPLAfterAddingAudios",
                 WSShape::Empty, WSLMTOFPLAFTERADDINGAUDIOS_FIELDS)
