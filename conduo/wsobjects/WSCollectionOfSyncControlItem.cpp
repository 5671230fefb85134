#include "WSCollectionOfSyncControlItem.h"

#include "WSSyncControlItem.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfSyncControlItem, "CollectionOfSyncControlItem", WSShape::ListWrapper,
                 WSCOLLECTIONOFSYNCCONTROLITEM_FIELDS)
