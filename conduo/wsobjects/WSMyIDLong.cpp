#include "WSMyIDLong.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSMyIDLong, "MyIDLong", WSShape::Record, WSMYIDLONG_FIELDS)
