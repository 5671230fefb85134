#include "WSCollectionOfPSRawContact.h"

#include "WSPSRawContact.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSRawContact, "CollectionOfPSRawContact", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSRAWCONTACT_FIELDS)
