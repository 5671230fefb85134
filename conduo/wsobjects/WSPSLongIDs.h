#pragma once
// Event or calendar ids to remove (root "PSLongIDs").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOflong)
WS_DECLARE_CLASS(WSPSLongIDs)

#define WSPSLONGIDS_FIELDS(F) \
    F(WSObj<WSArrayOflong>, IDs, setIDs, "IDs")

class WSPSLongIDs : public WSObject
{
    WS_RECORD(WSPSLongIDs, WSPSLONGIDS_FIELDS)

public:
    WS_BITMAP(1)
};
