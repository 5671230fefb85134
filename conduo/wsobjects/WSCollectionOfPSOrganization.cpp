#include "WSCollectionOfPSOrganization.h"

#include "WSPSOrganization.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSOrganization, "CollectionOfPSOrganization", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSORGANIZATION_FIELDS)
