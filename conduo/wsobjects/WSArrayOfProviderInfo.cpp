#include "WSArrayOfProviderInfo.h"

#include "WSProviderInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSArrayOfProviderInfo, "ArrayOfProviderInfo", WSShape::ListWrapper, WSARRAYOFPROVIDERINFO_FIELDS)
