#include "WSSyncControlItem.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSSyncControlItem, "SyncControlItem", WSShape::Empty, WSSYNCCONTROLITEM_FIELDS)
