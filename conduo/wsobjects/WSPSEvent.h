#pragma once
// One date of a raw contact (birthday, anniversary): one contact data row.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSEvent)

#define WSPSEVENT_FIELDS(F) \
    F(WSLongLong, _ID,             set_ID,             "_ID")             \
    F(WSInt,      iDataVersion,    setIDataVersion,    "iDataVersion")    \
    F(WSInt,      iIsPrimary,      setIIsPrimary,      "iIsPrimary")      \
    F(WSInt,      iIsSuperPrimary, setIIsSuperPrimary, "iIsSuperPrimary") \
    F(WSInt,      iType,           setIType,           "iType")           \
    F(WSLongLong, lRawContactId,   setLRawContactId,   "lRawContactId")   \
    F(WSText,     sLabel,          setSLabel,          "sLabel")          \
    F(WSText,     sStartDate,      setSStartDate,      "sStartDate")

class WSPSEvent : public WSObject
{
    WS_RECORD(WSPSEvent, WSPSEVENT_FIELDS)

public:
    WS_BITMAP(1)
};
