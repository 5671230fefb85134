#include "WSArrayOfint.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSArrayOfint, "ArrayOfint", WSShape::ListWrapper, WSARRAYOFINT_FIELDS)
