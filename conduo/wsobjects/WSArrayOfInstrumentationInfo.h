#pragma once
// The instrumentation entries of a package.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOfInstrumentationInfo)
WS_DECLARE_CLASS(WSInstrumentationInfo)

#define WSARRAYOFINSTRUMENTATIONINFO_FIELDS(F) \
    F(WSObjList<WSInstrumentationInfo>, InstrumentationInfos, setInstrumentationInfos, "InstrumentationInfo")

class WSArrayOfInstrumentationInfo : public WSObject
{
    WS_RECORD(WSArrayOfInstrumentationInfo, WSARRAYOFINSTRUMENTATIONINFO_FIELDS)

public:
    WS_BITMAP(1)
};
