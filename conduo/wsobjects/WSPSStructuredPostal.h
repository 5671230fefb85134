#pragma once
// One postal address of a raw contact: one contact data row.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSStructuredPostal)

#define WSPSSTRUCTUREDPOSTAL_FIELDS(F) \
    F(WSLongLong, _ID,               set_ID,               "_ID")               \
    F(WSInt,      iDataVersion,      setIDataVersion,      "iDataVersion")      \
    F(WSInt,      iIsPrimary,        setIIsPrimary,        "iIsPrimary")        \
    F(WSInt,      iIsSuperPrimary,   setIIsSuperPrimary,   "iIsSuperPrimary")   \
    F(WSInt,      iType,             setIType,             "iType")             \
    F(WSLongLong, lRawContactId,     setLRawContactId,     "lRawContactId")     \
    F(WSText,     sCity,             setSCity,             "sCity")             \
    F(WSText,     sCountry,          setSCountry,          "sCountry")          \
    F(WSText,     sFormattedAddress, setSFormattedAddress, "sFormattedAddress") \
    F(WSText,     sLabel,            setSLabel,            "sLabel")            \
    F(WSText,     sNeighborhood,     setSNeighborhood,     "sNeighborhood")     \
    F(WSText,     sPoBox,            setSPoBox,            "sPoBox")            \
    F(WSText,     sPostCode,         setSPostCode,         "sPostCode")         \
    F(WSText,     sRegion,           setSRegion,           "sRegion")           \
    F(WSText,     sStreet,           setSStreet,           "sStreet")

class WSPSStructuredPostal : public WSObject
{
    WS_RECORD(WSPSStructuredPostal, WSPSSTRUCTUREDPOSTAL_FIELDS)

public:
    WS_BITMAP(1)
};
