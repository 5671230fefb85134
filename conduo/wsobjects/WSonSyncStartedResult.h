#pragma once
// The phone's answer to the start of a synchronisation, as the element's own
// text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSonSyncStartedResult)

#define WSONSYNCSTARTEDRESULT_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSonSyncStartedResult : public WSObject
{
    WS_RECORD(WSonSyncStartedResult, WSONSYNCSTARTEDRESULT_FIELDS)

public:
    WS_BITMAP(1)
};
