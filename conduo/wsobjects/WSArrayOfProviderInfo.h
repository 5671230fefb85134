#pragma once
// The content providers of a package.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOfProviderInfo)
WS_DECLARE_CLASS(WSProviderInfo)

#define WSARRAYOFPROVIDERINFO_FIELDS(F) \
    F(WSObjList<WSProviderInfo>, ProviderInfos, setProviderInfos, "ProviderInfo")

class WSArrayOfProviderInfo : public WSObject
{
    WS_RECORD(WSArrayOfProviderInfo, WSARRAYOFPROVIDERINFO_FIELDS)

public:
    WS_BITMAP(1)
};
