#pragma once
// One related person of a raw contact: one contact data row.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSRelation)

#define WSPSRELATION_FIELDS(F) \
    F(WSLongLong, _ID,             set_ID,             "_ID")             \
    F(WSInt,      iDataVersion,    setIDataVersion,    "iDataVersion")    \
    F(WSInt,      iIsPrimary,      setIIsPrimary,      "iIsPrimary")      \
    F(WSInt,      iIsSuperPrimary, setIIsSuperPrimary, "iIsSuperPrimary") \
    F(WSInt,      iType,           setIType,           "iType")           \
    F(WSLongLong, lRawContactId,   setLRawContactId,   "lRawContactId")   \
    F(WSText,     sLabel,          setSLabel,          "sLabel")          \
    F(WSText,     sName,           setSName,           "sName")

class WSPSRelation : public WSObject
{
    WS_RECORD(WSPSRelation, WSPSRELATION_FIELDS)

public:
    WS_BITMAP(1)
};
