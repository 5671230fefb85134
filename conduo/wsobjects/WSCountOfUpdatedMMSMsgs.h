#pragma once
// The answer to updating multimedia messages. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCountOfUpdatedMMSMsgs)

#define WSCOUNTOFUPDATEDMMSMSGS_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSCountOfUpdatedMMSMsgs : public WSObject
{
    WS_RECORD(WSCountOfUpdatedMMSMsgs, WSCOUNTOFUPDATEDMMSMSGS_FIELDS)

public:
    WS_BITMAP(1)
};
