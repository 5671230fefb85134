#pragma once
// The structured name of a raw contact: one contact data row.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSStructuredName)

#define WSPSSTRUCTUREDNAME_FIELDS(F) \
    F(WSLongLong, _ID,                 set_ID,                 "_ID")                 \
    F(WSInt,      iDataVersion,        setIDataVersion,        "iDataVersion")        \
    F(WSInt,      iIsPrimary,          setIIsPrimary,          "iIsPrimary")          \
    F(WSInt,      iIsSuperPrimary,     setIIsSuperPrimary,     "iIsSuperPrimary")     \
    F(WSLongLong, lRawContactId,       setLRawContactId,       "lRawContactId")       \
    F(WSText,     sDisplayName,        setSDisplayName,        "sDisplayName")        \
    F(WSText,     sFamilyName,         setSFamilyName,         "sFamilyName")         \
    F(WSText,     sGivenName,          setSGivenName,          "sGivenName")          \
    F(WSText,     sMiddleName,         setSMiddleName,         "sMiddleName")         \
    F(WSText,     sPhoneticFamilyName, setSPhoneticFamilyName, "sPhoneticFamilyName") \
    F(WSText,     sPhoneticGivenName,  setSPhoneticGivenName,  "sPhoneticGivenName")  \
    F(WSText,     sPhoneticMiddleName, setSPhoneticMiddleName, "sPhoneticMiddleName") \
    F(WSText,     sPrefix,             setSPrefix,             "sPrefix")             \
    F(WSText,     sSuffix,             setSSuffix,             "sSuffix")

class WSPSStructuredName : public WSObject
{
    WS_RECORD(WSPSStructuredName, WSPSSTRUCTUREDNAME_FIELDS)

public:
    WS_BITMAP(1)
};
