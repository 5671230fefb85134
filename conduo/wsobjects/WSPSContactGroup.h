#pragma once
// One contact group. The table keeps the order that callers' bits follow, not the
// byte order of the names: CGAccountName and CGAccountType come after lID.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSContactGroup)

#define WSPSCONTACTGROUP_FIELDS(F) \
    F(WSInt,      iDeleted,      setIDeleted,      "iDeleted")      \
    F(WSInt,      iGroupVisible, setIGroupVisible, "iGroupVisible") \
    F(WSInt,      iShouldSync,   setIShouldSync,   "iShouldSync")   \
    F(WSLongLong, lID,           setLID,           "lID")           \
    F(WSText,     CGAccountName, setCGAccountName, "CGAccountName") \
    F(WSText,     CGAccountType, setCGAccountType, "CGAccountType") \
    F(WSText,     sNotes,        setSNotes,        "sNotes")        \
    F(WSText,     sSync1,        setSSync1,        "sSync1")        \
    F(WSText,     sSync2,        setSSync2,        "sSync2")        \
    F(WSText,     sSync3,        setSSync3,        "sSync3")        \
    F(WSText,     sSync4,        setSSync4,        "sSync4")        \
    F(WSText,     sSystemID,     setSSystemID,     "sSystemID")     \
    F(WSText,     sTitle,        setSTitle,        "sTitle")        \
    F(WSText,     sVersion,      setSVersion,      "sVersion")

class WSPSContactGroup : public WSObject
{
    WS_RECORD(WSPSContactGroup, WSPSCONTACTGROUP_FIELDS)

public:
    WS_BITMAP(1)
};
