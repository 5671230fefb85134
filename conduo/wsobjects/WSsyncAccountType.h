#pragma once
// The account type that contacts synchronise with. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSsyncAccountType)

#define WSSYNCACCOUNTTYPE_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSsyncAccountType : public WSObject
{
    WS_RECORD(WSsyncAccountType, WSSYNCACCOUNTTYPE_FIELDS)

public:
    WS_BITMAP(1)
};
