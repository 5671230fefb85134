#pragma once
// The raw-contact row itself. sSync4 holds the row's last change as "yyyy-MM-dd HH:mm:ss"
// GMT. sExchangeID is a field of the desktop only: the phone refuses a body that
// carries it, so callers never set its bit.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSPSRawContactMetaData)

#define WSPSRAWCONTACTMETADATA_FIELDS(F) \
    F(WSInt,      iDeleted,            setIDeleted,            "iDeleted")            \
    F(WSInt,      iDirty,              setIDirty,              "iDirty")              \
    F(WSInt,      iSendToVoiceMail,    setISendToVoiceMail,    "iSendToVoiceMail")    \
    F(WSInt,      iStarred,            setIStarred,            "iStarred")            \
    F(WSInt,      iTimesContacted,     setITimesContacted,     "iTimesContacted")     \
    F(WSInt,      iVersion,            setIVersion,            "iVersion")            \
    F(WSLongLong, lContactID,          setLContactID,          "lContactID")          \
    F(WSLongLong, lID,                 setLID,                 "lID")                 \
    F(WSLongLong, lLastTimeContacted,  setLLastTimeContacted,  "lLastTimeContacted")  \
    F(WSText,     sAccountName,        setSAccountName,        "sAccountName")        \
    F(WSText,     sAccountType,        setSAccountType,        "sAccountType")        \
    F(WSText,     sAggregationMode,    setSAggregationMode,    "sAggregationMode")    \
    F(WSText,     sAlternativeSortKey, setSAlternativeSortKey, "sAlternativeSortKey") \
    F(WSText,     sCustomRingtone,     setSCustomRingtone,     "sCustomRingtone")     \
    F(WSText,     sExchangeID,         setSExchangeID,         "sExchangeID")         \
    F(WSText,     sPrimarySortKey,     setSPrimarySortKey,     "sPrimarySortKey")     \
    F(WSText,     sSourceID,           setSSourceID,           "sSourceID")           \
    F(WSText,     sSync1,              setSSync1,              "sSync1")              \
    F(WSText,     sSync2,              setSSync2,              "sSync2")              \
    F(WSText,     sSync3,              setSSync3,              "sSync3")              \
    F(WSText,     sSync4,              setSSync4,              "sSync4")

class WSPSRawContactMetaData : public WSObject
{
    WS_RECORD(WSPSRawContactMetaData, WSPSRAWCONTACTMETADATA_FIELDS)

public:
    WS_BITMAP(1)
};
