#include "WSPSIm.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSIm, "PSIm", WSShape::Record, WSPSIM_FIELDS)
