#pragma once
// One call of the phone's call log. Date is milliseconds since 1970, DurationInSec
// seconds. Name, CityID and PhoneType are the desktop's own: the phone accepts and
// ignores them. Callers set the bits of WSCALLLOGRECORD_BITS by value.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCallLogRecord)

#define WSCALLLOGRECORD_FIELDS(F) \
    F(WSText,     CachedName,        setCachedName,        "CachedName")        \
    F(WSText,     CachedNumberLabel, setCachedNumberLabel, "CachedNumberLabel") \
    F(WSInt,      CachedNumberType,  setCachedNumberType,  "CachedNumberType")  \
    F(WSText,     CityID,            setCityID,            "CityID")            \
    F(WSLongLong, Date,              setDate,              "Date")              \
    F(WSLongLong, DurationInSec,     setDurationInSec,     "DurationInSec")     \
    F(WSBool,     IsNew,             setIsNew,             "IsNew")             \
    F(WSBool,     IsRead,            setIsRead,            "IsRead")            \
    F(WSText,     Name,              setName,              "Name")              \
    F(WSText,     Number,            setNumber,            "Number")            \
    F(WSText,     PhoneType,         setPhoneType,         "PhoneType")         \
    F(WSInt,      Type,              setType,              "Type")              \
    F(WSLongLong, _ID,               set_ID,               "_ID")

#define WSCALLLOGRECORD_BITS(B) \
    B(CachedNumberType, 1, 0x4)    \
    B(Date,             1, 0x10)   \
    B(DurationInSec,    1, 0x20)   \
    B(IsRead,           1, 0x80)   \
    B(Number,           1, 0x200)  \
    B(Type,             1, 0x1000) \
    B(_ID,              1, 0x2000)

class WSCallLogRecord : public WSObject
{
    WS_RECORD(WSCallLogRecord, WSCALLLOGRECORD_FIELDS)

public:
    WS_BITMAP(1)
};
