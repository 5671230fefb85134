#include "WSPSSignalStrength.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSSignalStrength, "PSSignalStrength", WSShape::Empty, WSPSSIGNALSTRENGTH_FIELDS)
