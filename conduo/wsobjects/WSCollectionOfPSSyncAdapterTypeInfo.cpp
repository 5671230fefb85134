#include "WSCollectionOfPSSyncAdapterTypeInfo.h"

#include "WSPSSyncAdapterTypeInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfPSSyncAdapterTypeInfo, "CollectionOfPSSyncAdapterTypeInfo", WSShape::ListWrapper, WSCOLLECTIONOFPSSYNCADAPTERTYPEINFO_FIELDS)
