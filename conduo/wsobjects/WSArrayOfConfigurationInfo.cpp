#include "WSArrayOfConfigurationInfo.h"

#include "WSConfigurationInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSArrayOfConfigurationInfo, "ArrayOfConfigurationInfo", WSShape::ListWrapper, WSARRAYOFCONFIGURATIONINFO_FIELDS)
