#include "WSCollectionOfPSAttendee.h"

#include "WSPSAttendee.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSAttendee, "CollectionOfPSAttendee", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSATTENDEE_FIELDS)
