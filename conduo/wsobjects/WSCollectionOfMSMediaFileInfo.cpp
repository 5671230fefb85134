#include "WSCollectionOfMSMediaFileInfo.h"

#include "WSMSMediaFileInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfMSMediaFileInfo,
                 "CollectionOfMSMediaFileInfo",
                 WSShape::ListWrapper, WSCOLLECTIONOFMSMEDIAFILEINFO_FIELDS)
