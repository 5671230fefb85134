#pragma once
// One phone number of a raw contact: one contact data row.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSPhone)

#define WSPSPHONE_FIELDS(F) \
    F(WSLongLong, _ID,             set_ID,             "_ID")             \
    F(WSInt,      iDataVersion,    setIDataVersion,    "iDataVersion")    \
    F(WSInt,      iIsPrimary,      setIIsPrimary,      "iIsPrimary")      \
    F(WSInt,      iIsSuperPrimary, setIIsSuperPrimary, "iIsSuperPrimary") \
    F(WSInt,      iType,           setIType,           "iType")           \
    F(WSLongLong, lRawContactId,   setLRawContactId,   "lRawContactId")   \
    F(WSText,     sLabel,          setSLabel,          "sLabel")          \
    F(WSText,     sNumber,         setSNumber,         "sNumber")

class WSPSPhone : public WSObject
{
    WS_RECORD(WSPSPhone, WSPSPHONE_FIELDS)

public:
    WS_BITMAP(1)
};
