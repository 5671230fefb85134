#include "WSPSRawContactMetaData.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSRawContactMetaData, "PSRawContactMetaData", WSShape::Record, WSPSRAWCONTACTMETADATA_FIELDS)
