#include "WSZeltoCheckIn.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSZeltoCheckIn, "ZeltoCheckIn", WSShape::Record, WSZELTOCHECKIN_FIELDS)
