#include "WSArrayOfString.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSArrayOfString, "ArrayOfString", WSShape::ListWrapper, WSARRAYOFSTRING_FIELDS)
