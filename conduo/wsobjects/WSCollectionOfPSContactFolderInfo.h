#pragma once
// Contact folders: the reply, and the body of adding them (root "contactFolderInfos").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfPSContactFolderInfo)
WS_DECLARE_CLASS(WSPSContactFolderInfo)

#define WSCOLLECTIONOFPSCONTACTFOLDERINFO_FIELDS(F) \
    F(WSObjList<WSPSContactFolderInfo>, PSContactFolderInfos, setPSContactFolderInfos, "PSContactFolderInfo")

class WSCollectionOfPSContactFolderInfo : public WSObject
{
    WS_RECORD(WSCollectionOfPSContactFolderInfo, WSCOLLECTIONOFPSCONTACTFOLDERINFO_FIELDS)

public:
    WS_BITMAP(1)
};
