#include "WSCollectionOfPSCalEvent.h"

#include "WSPSCalEvent.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSCalEvent, "CollectionOfPSCalEvent", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSCALEVENT_FIELDS)
