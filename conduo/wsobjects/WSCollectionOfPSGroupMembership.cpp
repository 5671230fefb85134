#include "WSCollectionOfPSGroupMembership.h"

#include "WSPSGroupMembership.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSGroupMembership, "CollectionOfPSGroupMembership", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSGROUPMEMBERSHIP_FIELDS)
