#pragma once
// The membership of a raw contact in one group: one contact data row.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSGroupMembership)

#define WSPSGROUPMEMBERSHIP_FIELDS(F) \
    F(WSLongLong, _ID,             set_ID,             "_ID")             \
    F(WSInt,      iDataVersion,    setIDataVersion,    "iDataVersion")    \
    F(WSInt,      iIsPrimary,      setIIsPrimary,      "iIsPrimary")      \
    F(WSInt,      iIsSuperPrimary, setIIsSuperPrimary, "iIsSuperPrimary") \
    F(WSLongLong, lGroupRowID,     setLGroupRowID,     "lGroupRowID")     \
    F(WSLongLong, lRawContactId,   setLRawContactId,   "lRawContactId")   \
    F(WSText,     sGroupSourceID,  setSGroupSourceID,  "sGroupSourceID")

class WSPSGroupMembership : public WSObject
{
    WS_RECORD(WSPSGroupMembership, WSPSGROUPMEMBERSHIP_FIELDS)

public:
    WS_BITMAP(1)
};
