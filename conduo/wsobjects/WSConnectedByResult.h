#pragma once
// The phone's answer to a connected-by report, as the element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSConnectedByResult)

#define WSCONNECTEDBYRESULT_FIELDS(F) \
    F(WSBool, content, setContent, "")

class WSConnectedByResult : public WSObject
{
    WS_RECORD(WSConnectedByResult, WSCONNECTEDBYRESULT_FIELDS)

public:
    WS_BITMAP(1)
};
