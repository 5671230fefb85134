#pragma once
// The sync-control entries.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfSyncControlItem)
WS_DECLARE_CLASS(WSSyncControlItem)

#define WSCOLLECTIONOFSYNCCONTROLITEM_FIELDS(F) \
    F(WSObjList<WSSyncControlItem>, syncControlItems, setSyncControlItems, "syncControlItem")

class WSCollectionOfSyncControlItem : public WSObject
{
    WS_RECORD(WSCollectionOfSyncControlItem, WSCOLLECTIONOFSYNCCONTROLITEM_FIELDS)

public:
    WS_BITMAP(1)
};
