#include "WSCountOfDeletedCallLogs.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCountOfDeletedCallLogs, "CountOfDeletedCallLogs", WSShape::TextType,
                 WSCOUNTOFDELETEDCALLLOGS_FIELDS)
