#include "WSArrayOflong.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSArrayOflong, "ArrayOflong", WSShape::ListWrapper, WSARRAYOFLONG_FIELDS)
