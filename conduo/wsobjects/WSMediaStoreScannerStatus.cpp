#include "WSMediaStoreScannerStatus.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSMediaStoreScannerStatus, "MediaStoreScannerStatus", WSShape::Empty, WSMEDIASTORESCANNERSTATUS_FIELDS)
