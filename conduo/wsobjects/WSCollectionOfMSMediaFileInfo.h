#pragma once
// The result of a scan request, one item per path asked for.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfMSMediaFileInfo)
WS_DECLARE_CLASS(WSMSMediaFileInfo)

#define WSCOLLECTIONOFMSMEDIAFILEINFO_FIELDS(F) \
    F(WSObjList<WSMSMediaFileInfo>, mediaFileInfos, setMediaFileInfos, "mediaFileInfo")

class WSCollectionOfMSMediaFileInfo : public WSObject
{
    WS_RECORD(WSCollectionOfMSMediaFileInfo, WSCOLLECTIONOFMSMEDIAFILEINFO_FIELDS)

public:
    WS_BITMAP(1)
};
