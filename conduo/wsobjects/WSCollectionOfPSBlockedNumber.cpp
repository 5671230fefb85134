#include "WSCollectionOfPSBlockedNumber.h"

#include "WSPSBlockedNumber.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSBlockedNumber, "CollectionOfPSBlockedNumber", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSBLOCKEDNUMBER_FIELDS)
