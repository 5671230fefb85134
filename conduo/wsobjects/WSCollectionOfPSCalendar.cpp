#include "WSCollectionOfPSCalendar.h"

#include "WSPSCalendar.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSCalendar, "CollectionOfPSCalendar", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSCALENDAR_FIELDS)
