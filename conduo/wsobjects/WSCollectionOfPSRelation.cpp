#include "WSCollectionOfPSRelation.h"

#include "WSPSRelation.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSRelation, "CollectionOfPSRelation", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSRELATION_FIELDS)
