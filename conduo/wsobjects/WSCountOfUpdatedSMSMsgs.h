#pragma once
// How many text messages an update changed. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCountOfUpdatedSMSMsgs)

#define WSCOUNTOFUPDATEDSMSMSGS_FIELDS(F) \
    F(WSInt, content, setContent, "")

class WSCountOfUpdatedSMSMsgs : public WSObject
{
    WS_RECORD(WSCountOfUpdatedSMSMsgs, WSCOUNTOFUPDATEDSMSMSGS_FIELDS)

public:
    WS_BITMAP(1)
};
