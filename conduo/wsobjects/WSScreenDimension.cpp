#include "WSScreenDimension.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSScreenDimension, "ScreenDimension", WSShape::Record, WSSCREENDIMENSION_FIELDS)
