#include "WSCollectionOfFilenameInfo.h"

#include "WSFilenameInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfFilenameInfo,
                 "CollectionOfFilenameInfo",
                 WSShape::ListWrapper, WSCOLLECTIONOFFILENAMEINFO_FIELDS)
