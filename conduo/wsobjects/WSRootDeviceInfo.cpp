#include "WSRootDeviceInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSRootDeviceInfo, "RootDeviceInfo", WSShape::Record, WSROOTDEVICEINFO_FIELDS)
