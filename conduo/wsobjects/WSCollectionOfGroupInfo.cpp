#include "WSCollectionOfGroupInfo.h"

#include "WSGroupInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfGroupInfo, "CollectionOfGroupInfo", WSShape::ListWrapper,
                 WSCOLLECTIONOFGROUPINFO_FIELDS)
