#include "WSsyncAccountType.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSsyncAccountType, "syncAccountType", WSShape::TextType, WSSYNCACCOUNTTYPE_FIELDS)
