#pragma once
// A list of 32-bit numbers embedded in activity and package records.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOfint)

#define WSARRAYOFINT_FIELDS(F) \
    F(WSIntList, ints, setInts, "int")

class WSArrayOfint : public WSObject
{
    WS_RECORD(WSArrayOfint, WSARRAYOFINT_FIELDS)

public:
    WS_BITMAP(1)
};
