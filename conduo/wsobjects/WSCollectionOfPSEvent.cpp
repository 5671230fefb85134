#include "WSCollectionOfPSEvent.h"

#include "WSPSEvent.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSEvent, "CollectionOfPSEvent", WSShape::ListWrapper, WSCOLLECTIONOFPSEVENT_FIELDS)
