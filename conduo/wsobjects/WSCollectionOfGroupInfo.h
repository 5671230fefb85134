#pragma once
// Group mappings.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfGroupInfo)
WS_DECLARE_CLASS(WSGroupInfo)

#define WSCOLLECTIONOFGROUPINFO_FIELDS(F) \
    F(WSObjList<WSGroupInfo>, GroupInfos, setGroupInfos, "GroupInfo")

class WSCollectionOfGroupInfo : public WSObject
{
    WS_RECORD(WSCollectionOfGroupInfo, WSCOLLECTIONOFGROUPINFO_FIELDS)

public:
    WS_BITMAP(1)
};
