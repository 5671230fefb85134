#pragma once
// The volumes of the environment listing, items under their own type name.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfFileService_Volume)
WS_DECLARE_CLASS(WSFileService_Volume)

#define WSCOLLECTIONOFFILESERVICE_VOLUME_FIELDS(F) \
    F(WSObjList<WSFileService_Volume>, FileService_Volumes, setFileService_Volumes, "FileService.Volume")

class WSCollectionOfFileService_Volume : public WSObject
{
    WS_RECORD(WSCollectionOfFileService_Volume, WSCOLLECTIONOFFILESERVICE_VOLUME_FIELDS)

public:
    WS_BITMAP(1)
};
