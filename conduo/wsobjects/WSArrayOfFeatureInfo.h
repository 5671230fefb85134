#pragma once
// The features that a package requires.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOfFeatureInfo)
WS_DECLARE_CLASS(WSFeatureInfo)

#define WSARRAYOFFEATUREINFO_FIELDS(F) \
    F(WSObjList<WSFeatureInfo>, FeatureInfos, setFeatureInfos, "FeatureInfo")

class WSArrayOfFeatureInfo : public WSObject
{
    WS_RECORD(WSArrayOfFeatureInfo, WSARRAYOFFEATUREINFO_FIELDS)

public:
    WS_BITMAP(1)
};
