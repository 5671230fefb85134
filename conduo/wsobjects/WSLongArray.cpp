#include "WSLongArray.h"

#include "WSArrayOflong.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSLongArray, "LongArray", WSShape::Record, WSLONGARRAY_FIELDS)
