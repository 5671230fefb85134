#include "WSCollectionOfPackageInfo.h"

#include "WSPackageInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPackageInfo, "CollectionOfPackageInfo", WSShape::ListWrapper, WSCOLLECTIONOFPACKAGEINFO_FIELDS)
