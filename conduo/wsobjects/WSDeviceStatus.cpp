#include "WSDeviceStatus.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSDeviceStatus, "DeviceStatus", WSShape::Record, WSDEVICESTATUS_FIELDS)
