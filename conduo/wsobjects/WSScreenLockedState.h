#pragma once
// Whether the phone's screen is locked, as the element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSScreenLockedState)

#define WSSCREENLOCKEDSTATE_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSScreenLockedState : public WSObject
{
    WS_RECORD(WSScreenLockedState, WSSCREENLOCKEDSTATE_FIELDS)

public:
    WS_BITMAP(1)
};
