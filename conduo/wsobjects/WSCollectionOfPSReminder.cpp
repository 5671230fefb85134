#include "WSCollectionOfPSReminder.h"

#include "WSPSReminder.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSReminder, "CollectionOfPSReminder", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSREMINDER_FIELDS)
