#include "WSCollectionOfPSContact.h"

#include "WSPSContact.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSContact, "CollectionOfPSContact", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSCONTACT_FIELDS)
