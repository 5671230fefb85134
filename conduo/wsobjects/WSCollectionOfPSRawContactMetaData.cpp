#include "WSCollectionOfPSRawContactMetaData.h"

#include "WSPSRawContactMetaData.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSRawContactMetaData, "CollectionOfPSRawContactMetaData", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSRAWCONTACTMETADATA_FIELDS)
