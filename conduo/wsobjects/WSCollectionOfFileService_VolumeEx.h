#pragma once
// The phone's volumes ("item" elements of "VolumeInfoExs").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfFileService_VolumeEx)
WS_DECLARE_CLASS(WSFileService_VolumeEx)

#define WSCOLLECTIONOFFILESERVICE_VOLUMEEX_FIELDS(F) \
    F(WSObjList<WSFileService_VolumeEx>, items, setItems, "item")

class WSCollectionOfFileService_VolumeEx : public WSObject
{
    WS_RECORD(WSCollectionOfFileService_VolumeEx, WSCOLLECTIONOFFILESERVICE_VOLUMEEX_FIELDS)

public:
    WS_BITMAP(1)
};
