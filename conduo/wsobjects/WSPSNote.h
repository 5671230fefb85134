#pragma once
// One note of a raw contact: one contact data row.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSNote)

#define WSPSNOTE_FIELDS(F) \
    F(WSLongLong, _ID,             set_ID,             "_ID")             \
    F(WSInt,      iDataVersion,    setIDataVersion,    "iDataVersion")    \
    F(WSInt,      iIsPrimary,      setIIsPrimary,      "iIsPrimary")      \
    F(WSInt,      iIsSuperPrimary, setIIsSuperPrimary, "iIsSuperPrimary") \
    F(WSLongLong, lRawContactId,   setLRawContactId,   "lRawContactId")   \
    F(WSText,     sNote,           setSNote,           "sNote")

class WSPSNote : public WSObject
{
    WS_RECORD(WSPSNote, WSPSNOTE_FIELDS)

public:
    WS_BITMAP(1)
};
