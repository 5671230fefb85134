#include "WSArrayOfPermissionInfo.h"

#include "WSPermissionInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSArrayOfPermissionInfo, "ArrayOfPermissionInfo", WSShape::ListWrapper, WSARRAYOFPERMISSIONINFO_FIELDS)
