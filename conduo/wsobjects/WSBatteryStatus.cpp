#include "WSBatteryStatus.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSBatteryStatus, "BatteryStatus", WSShape::Record, WSBATTERYSTATUS_FIELDS)
