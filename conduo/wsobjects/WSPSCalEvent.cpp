#include "WSPSCalEvent.h"

#include "WSCollectionOfPSAttendee.h"
#include "WSCollectionOfPSExtendedProperty.h"
#include "WSCollectionOfPSReminder.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD_WITH_BITS(WSPSCalEvent, "PSCalEvent", WSShape::Record, WSPSCALEVENT_FIELDS,
                           WSPSCALEVENT_BITS)
