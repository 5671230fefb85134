#pragma once
// The installed apps as full records, in reply order.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSApplicationInfo)
WS_DECLARE_CLASS(WSCollectionOfApplicationInfo)

#define WSCOLLECTIONOFAPPLICATIONINFO_FIELDS(F) \
    F(WSObjList<WSApplicationInfo>, ApplicationInfos, setApplicationInfos, "ApplicationInfo")

class WSCollectionOfApplicationInfo : public WSObject
{
    WS_RECORD(WSCollectionOfApplicationInfo, WSCOLLECTIONOFAPPLICATIONINFO_FIELDS)

public:
    WS_BITMAP(1)
};
