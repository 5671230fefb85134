#include "WSPSSipAddress.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSSipAddress, "PSSipAddress", WSShape::Record, WSPSSIPADDRESS_FIELDS)
