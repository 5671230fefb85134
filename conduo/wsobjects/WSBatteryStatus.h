#pragma once
// The phone's battery: charge level (per cent, possibly with "%"), status,
// plug type and age.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSBatteryStatus)

#define WSBATTERYSTATUS_FIELDS(F) \
    F(WSLongLong, age,      setAge,      "age")      \
    F(WSText,     level,    setLevel,    "level")    \
    F(WSText,     plugType, setPlugType, "plugType") \
    F(WSText,     status,   setStatus,   "status")

class WSBatteryStatus : public WSObject
{
    WS_RECORD(WSBatteryStatus, WSBATTERYSTATUS_FIELDS)

public:
    WS_BITMAP(1)
};
