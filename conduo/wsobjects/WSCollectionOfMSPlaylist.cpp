#include "WSCollectionOfMSPlaylist.h"

#include "WSMSPlaylist.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfMSPlaylist,
                 "CollectionOfMSPlaylist",
                 WSShape::ListWrapper, WSCOLLECTIONOFMSPLAYLIST_FIELDS)
