#include "WSPSSyncAdapterTypeInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSSyncAdapterTypeInfo, "PSSyncAdapterTypeInfo", WSShape::Record, WSPSSYNCADAPTERTYPEINFO_FIELDS)
