#pragma once
// The version of the groups after a group removal. The element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSlastVersionOfContactGroup)

#define WSLASTVERSIONOFCONTACTGROUP_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSlastVersionOfContactGroup : public WSObject
{
    WS_RECORD(WSlastVersionOfContactGroup, WSLASTVERSIONOFCONTACTGROUP_FIELDS)

public:
    WS_BITMAP(1)
};
