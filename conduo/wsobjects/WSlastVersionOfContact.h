#pragma once
// The version of a raw contact after an update. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSlastVersionOfContact)

#define WSLASTVERSIONOFCONTACT_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSlastVersionOfContact : public WSObject
{
    WS_RECORD(WSlastVersionOfContact, WSLASTVERSIONOFCONTACT_FIELDS)

public:
    WS_BITMAP(1)
};
