#include "WSCollectionOfPSStructuredPostal.h"

#include "WSPSStructuredPostal.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSStructuredPostal, "CollectionOfPSStructuredPostal", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSSTRUCTUREDPOSTAL_FIELDS)
