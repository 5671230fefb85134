#pragma once
// One e-mail address of a raw contact: one contact data row.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSEmail)

#define WSPSEMAIL_FIELDS(F) \
    F(WSLongLong, _ID,             set_ID,             "_ID")             \
    F(WSInt,      iDataVersion,    setIDataVersion,    "iDataVersion")    \
    F(WSInt,      iEmailType,      setIEmailType,      "iEmailType")      \
    F(WSInt,      iIsPrimary,      setIIsPrimary,      "iIsPrimary")      \
    F(WSInt,      iIsSuperPrimary, setIIsSuperPrimary, "iIsSuperPrimary") \
    F(WSLongLong, lRawContactId,   setLRawContactId,   "lRawContactId")   \
    F(WSText,     sEmailAddr,      setSEmailAddr,      "sEmailAddr")      \
    F(WSText,     sLabel,          setSLabel,          "sLabel")

class WSPSEmail : public WSObject
{
    WS_RECORD(WSPSEmail, WSPSEMAIL_FIELDS)

public:
    WS_BITMAP(1)
};
