#pragma once
// One SIP address of a raw contact: one contact data row.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSSipAddress)

#define WSPSSIPADDRESS_FIELDS(F) \
    F(WSLongLong, _ID,             set_ID,             "_ID")             \
    F(WSInt,      iDataVersion,    setIDataVersion,    "iDataVersion")    \
    F(WSInt,      iIsPrimary,      setIIsPrimary,      "iIsPrimary")      \
    F(WSInt,      iIsSuperPrimary, setIIsSuperPrimary, "iIsSuperPrimary") \
    F(WSInt,      iType,           setIType,           "iType")           \
    F(WSLongLong, lRawContactId,   setLRawContactId,   "lRawContactId")   \
    F(WSText,     sIpAddress,      setSIpAddress,      "sIpAddress")      \
    F(WSText,     sLabel,          setSLabel,          "sLabel")

class WSPSSipAddress : public WSObject
{
    WS_RECORD(WSPSSipAddress, WSPSSIPADDRESS_FIELDS)

public:
    WS_BITMAP(1)
};
