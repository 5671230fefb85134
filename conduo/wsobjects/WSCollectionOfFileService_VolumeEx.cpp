#include "WSCollectionOfFileService_VolumeEx.h"

#include "WSFileService_VolumeEx.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfFileService_VolumeEx,
                 "CollectionOfFileService.VolumeEx",
                 WSShape::ListWrapper, WSCOLLECTIONOFFILESERVICE_VOLUMEEX_FIELDS)
