#include "WSPSNeighboringCellInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSNeighboringCellInfo, "PSNeighboringCellInfo", WSShape::Empty, WSPSNEIGHBORINGCELLINFO_FIELDS)
