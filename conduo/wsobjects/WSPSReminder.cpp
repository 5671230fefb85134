#include "WSPSReminder.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSReminder, "PSReminder", WSShape::Record, WSPSREMINDER_FIELDS)
