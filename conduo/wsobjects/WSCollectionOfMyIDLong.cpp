#include "WSCollectionOfMyIDLong.h"

#include "WSMyIDLong.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfMyIDLong, "CollectionOfMyIDLong", WSShape::ListWrapper, WSCOLLECTIONOFMYIDLONG_FIELDS)
