#include "WSCollectionOfPSWebsite.h"

#include "WSPSWebsite.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSWebsite, "CollectionOfPSWebsite", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSWEBSITE_FIELDS)
