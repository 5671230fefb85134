#include "WSCollectionOfMSQueryStringType.h"

#include "WSMSQueryStringType.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfMSQueryStringType,
                 "CollectionOfMSQueryStringType",
                 WSShape::ListWrapper, WSCOLLECTIONOFMSQUERYSTRINGTYPE_FIELDS)
