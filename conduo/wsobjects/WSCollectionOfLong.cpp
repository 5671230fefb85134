#include "WSCollectionOfLong.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfLong, "CollectionOfLong", WSShape::ListWrapper, WSCOLLECTIONOFLONG_FIELDS)
