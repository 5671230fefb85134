#pragma once
// The configuration preferences of a package.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOfConfigurationInfo)
WS_DECLARE_CLASS(WSConfigurationInfo)

#define WSARRAYOFCONFIGURATIONINFO_FIELDS(F) \
    F(WSObjList<WSConfigurationInfo>, ConfigurationInfos, setConfigurationInfos, "ConfigurationInfo")

class WSArrayOfConfigurationInfo : public WSObject
{
    WS_RECORD(WSArrayOfConfigurationInfo, WSARRAYOFCONFIGURATIONINFO_FIELDS)

public:
    WS_BITMAP(1)
};
