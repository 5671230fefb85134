#include "WSArrayOfServiceInfo.h"

#include "WSServiceInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSArrayOfServiceInfo, "ArrayOfServiceInfo", WSShape::ListWrapper, WSARRAYOFSERVICEINFO_FIELDS)
