#include "WSCollectionOfPSNeighboringCellInfo.h"

#include "WSPSNeighboringCellInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSNeighboringCellInfo,
                 "CollectionOfPSNeighboringCellInfo",
                 WSShape::ListWrapper, WSCOLLECTIONOFPSNEIGHBORINGCELLINFO_FIELDS)
