#include "WSCountOfUpdatedSMSMsgs.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCountOfUpdatedSMSMsgs, "CountOfUpdatedSMSMsgs", WSShape::TextType, WSCOUNTOFUPDATEDSMSMSGS_FIELDS)
