#include "WSCollectionOfFileService_Volume.h"

#include "WSFileService_Volume.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfFileService_Volume,
                 "CollectionOfFileService.Volume",
                 WSShape::ListWrapper, WSCOLLECTIONOFFILESERVICE_VOLUME_FIELDS)
