#include "WSPSNote.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSNote, "PSNote", WSShape::Record, WSPSNOTE_FIELDS)
