#include "WSCountOfUpdatedMMSMsgs.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCountOfUpdatedMMSMsgs, "CountOfUpdatedMMSMsgs", WSShape::TextType, WSCOUNTOFUPDATEDMMSMSGS_FIELDS)
