#include "WSCollectionOfPSSipAddress.h"

#include "WSPSSipAddress.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSSipAddress, "CollectionOfPSSipAddress", WSShape::ListWrapper,
                 WSCOLLECTIONOFPSSIPADDRESS_FIELDS)
