#include "WSCountOfDeletedMessages.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCountOfDeletedMessages, "CountOfDeletedMessages", WSShape::TextType,
                 WSCOUNTOFDELETEDMESSAGES_FIELDS)
