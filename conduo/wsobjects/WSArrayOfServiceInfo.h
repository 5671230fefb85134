#pragma once
// The services of a package.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSArrayOfServiceInfo)
WS_DECLARE_CLASS(WSServiceInfo)

#define WSARRAYOFSERVICEINFO_FIELDS(F) \
    F(WSObjList<WSServiceInfo>, ServiceInfos, setServiceInfos, "ServiceInfo")

class WSArrayOfServiceInfo : public WSObject
{
    WS_RECORD(WSArrayOfServiceInfo, WSARRAYOFSERVICEINFO_FIELDS)

public:
    WS_BITMAP(1)
};
