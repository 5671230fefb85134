#include "WSCollectionOfMSMediaFile.h"

#include "WSMSMediaFile.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfMSMediaFile,
                 "CollectionOfMSMediaFile",
                 WSShape::ListWrapper, WSCOLLECTIONOFMSMEDIAFILE_FIELDS)
