#pragma once
// The activities (or receivers) of a package.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSActivityInfo)
WS_DECLARE_CLASS(WSArrayOfActivityInfo)

#define WSARRAYOFACTIVITYINFO_FIELDS(F) \
    F(WSObjList<WSActivityInfo>, ActivityInfos, setActivityInfos, "ActivityInfo")

class WSArrayOfActivityInfo : public WSObject
{
    WS_RECORD(WSArrayOfActivityInfo, WSARRAYOFACTIVITYINFO_FIELDS)

public:
    WS_BITMAP(1)
};
