#include "WSPathPermission.h"

#include "WSParcelable_Creator.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPathPermission, "PathPermission", WSShape::Record, WSPATHPERMISSION_FIELDS)
