#pragma once
// One web site of a raw contact: one contact data row.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSWebsite)

#define WSPSWEBSITE_FIELDS(F) \
    F(WSLongLong, _ID,             set_ID,             "_ID")             \
    F(WSInt,      iDataVersion,    setIDataVersion,    "iDataVersion")    \
    F(WSInt,      iIsPrimary,      setIIsPrimary,      "iIsPrimary")      \
    F(WSInt,      iIsSuperPrimary, setIIsSuperPrimary, "iIsSuperPrimary") \
    F(WSInt,      iType,           setIType,           "iType")           \
    F(WSLongLong, lRawContactId,   setLRawContactId,   "lRawContactId")   \
    F(WSText,     sLabel,          setSLabel,          "sLabel")          \
    F(WSText,     sUrl,            setSUrl,            "sUrl")

class WSPSWebsite : public WSObject
{
    WS_RECORD(WSPSWebsite, WSPSWEBSITE_FIELDS)

public:
    WS_BITMAP(1)
};
