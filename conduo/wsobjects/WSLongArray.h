#pragma once
// A list of 64-bit numbers under "Values": new call ids, the body of deleting
// calls and of the media-event calls (root "LongArray").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOflong)
WS_DECLARE_CLASS(WSLongArray)

#define WSLONGARRAY_FIELDS(F) \
    F(WSObj<WSArrayOflong>, Values, setValues, "Values")

class WSLongArray : public WSObject
{
    WS_RECORD(WSLongArray, WSLONGARRAY_FIELDS)

public:
    WS_BITMAP(1)
};
