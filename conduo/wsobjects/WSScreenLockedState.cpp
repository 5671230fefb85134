#include "WSScreenLockedState.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSScreenLockedState, "ScreenLockedState", WSShape::TextType, WSSCREENLOCKEDSTATE_FIELDS)
