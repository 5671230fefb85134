#include "WSArrayOfPathPermission.h"

#include "WSPathPermission.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSArrayOfPathPermission, "ArrayOfPathPermission", WSShape::ListWrapper, WSARRAYOFPATHPERMISSION_FIELDS)
