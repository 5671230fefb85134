#include "WSPermissionInfo.h"

#include "WSBundle.h"
#include "WSParcelable_Creator.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPermissionInfo, "PermissionInfo", WSShape::Record, WSPERMISSIONINFO_FIELDS)
