#include "WSArrayOfActivityInfo.h"

#include "WSActivityInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSArrayOfActivityInfo, "ArrayOfActivityInfo", WSShape::ListWrapper, WSARRAYOFACTIVITYINFO_FIELDS)
