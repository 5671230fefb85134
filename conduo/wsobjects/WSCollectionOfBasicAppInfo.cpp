#include "WSCollectionOfBasicAppInfo.h"

#include "WSBasicAppInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfBasicAppInfo, "CollectionOfBasicAppInfo", WSShape::ListWrapper, WSCOLLECTIONOFBASICAPPINFO_FIELDS)
