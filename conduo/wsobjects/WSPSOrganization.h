#pragma once
// One organisation of a raw contact: one contact data row.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSOrganization)

#define WSPSORGANIZATION_FIELDS(F) \
    F(WSLongLong, _ID,             set_ID,             "_ID")             \
    F(WSInt,      iDataVersion,    setIDataVersion,    "iDataVersion")    \
    F(WSInt,      iIsPrimary,      setIIsPrimary,      "iIsPrimary")      \
    F(WSInt,      iIsSuperPrimary, setIIsSuperPrimary, "iIsSuperPrimary") \
    F(WSInt,      iType,           setIType,           "iType")           \
    F(WSLongLong, lRawContactId,   setLRawContactId,   "lRawContactId")   \
    F(WSText,     sCompany,        setSCompany,        "sCompany")        \
    F(WSText,     sDepartment,     setSDepartment,     "sDepartment")     \
    F(WSText,     sJobDescription, setSJobDescription, "sJobDescription") \
    F(WSText,     sLabel,          setSLabel,          "sLabel")          \
    F(WSText,     sOfficeLocation, setSOfficeLocation, "sOfficeLocation") \
    F(WSText,     sPhoneticName,   setSPhoneticName,   "sPhoneticName")   \
    F(WSText,     sSymbol,         setSSymbol,         "sSymbol")         \
    F(WSText,     sTitle,          setSTitle,          "sTitle")

class WSPSOrganization : public WSObject
{
    WS_RECORD(WSPSOrganization, WSPSORGANIZATION_FIELDS)

public:
    WS_BITMAP(1)
};
