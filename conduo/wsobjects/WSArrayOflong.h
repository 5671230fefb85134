#pragma once
// A list of 64-bit numbers, the items named "long": the ids of PSLongIDs and the
// values of LongArray.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOflong)

#define WSARRAYOFLONG_FIELDS(F) \
    F(WSLongLongList, longs, setLongs, "long")

class WSArrayOflong : public WSObject
{
    WS_RECORD(WSArrayOflong, WSARRAYOFLONG_FIELDS)

public:
    WS_BITMAP(1)
};
