#pragma once
// The installed apps as short records, in reply order.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSBasicAppInfo)
WS_DECLARE_CLASS(WSCollectionOfBasicAppInfo)

#define WSCOLLECTIONOFBASICAPPINFO_FIELDS(F) \
    F(WSObjList<WSBasicAppInfo>, BasicAppInfos, setBasicAppInfos, "BasicAppInfo")

class WSCollectionOfBasicAppInfo : public WSObject
{
    WS_RECORD(WSCollectionOfBasicAppInfo, WSCOLLECTIONOFBASICAPPINFO_FIELDS)

public:
    WS_BITMAP(1)
};
