#pragma once
// One 64-bit id of a raw contact or a group, as an item of an id list.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSMyIDLong)

#define WSMYIDLONG_FIELDS(F) \
    F(WSLongLong, longValue, setLongValue, "longValue")

class WSMyIDLong : public WSObject
{
    WS_RECORD(WSMyIDLong, WSMYIDLONG_FIELDS)

public:
    WS_BITMAP(1)
};
