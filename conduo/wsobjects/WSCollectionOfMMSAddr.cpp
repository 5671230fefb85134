#include "WSCollectionOfMMSAddr.h"

#include "WSMMSAddr.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfMMSAddr, "CollectionOfMMSAddr", WSShape::ListWrapper, WSCOLLECTIONOFMMSADDR_FIELDS)
