#include "WSConfigurationInfo.h"

#include "WSParcelable_Creator.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSConfigurationInfo, "ConfigurationInfo", WSShape::Record, WSCONFIGURATIONINFO_FIELDS)
