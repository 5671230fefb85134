#pragma once
// One instant-messaging address of a raw contact: one contact data row.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSIm)

#define WSPSIM_FIELDS(F) \
    F(WSLongLong, _ID,             set_ID,             "_ID")             \
    F(WSInt,      iDataVersion,    setIDataVersion,    "iDataVersion")    \
    F(WSInt,      iIsPrimary,      setIIsPrimary,      "iIsPrimary")      \
    F(WSInt,      iIsSuperPrimary, setIIsSuperPrimary, "iIsSuperPrimary") \
    F(WSInt,      iProtocol,       setIProtocol,       "iProtocol")       \
    F(WSInt,      iType,           setIType,           "iType")           \
    F(WSLongLong, lRawContactId,   setLRawContactId,   "lRawContactId")   \
    F(WSText,     sCustomProtocol, setSCustomProtocol, "sCustomProtocol") \
    F(WSText,     sData,           setSData,           "sData")           \
    F(WSText,     sLabel,          setSLabel,          "sLabel")

class WSPSIm : public WSObject
{
    WS_RECORD(WSPSIm, WSPSIM_FIELDS)

public:
    WS_BITMAP(1)
};
