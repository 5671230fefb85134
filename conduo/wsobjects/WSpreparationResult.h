#pragma once
// The answer to preparing the contacts for a synchronisation. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSpreparationResult)

#define WSPREPARATIONRESULT_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSpreparationResult : public WSObject
{
    WS_RECORD(WSpreparationResult, WSPREPARATIONRESULT_FIELDS)

public:
    WS_BITMAP(1)
};
