#include "WSCollectionOfApplicationInfo.h"

#include "WSApplicationInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfApplicationInfo, "CollectionOfApplicationInfo", WSShape::ListWrapper, WSCOLLECTIONOFAPPLICATIONINFO_FIELDS)
