#include "WSPSTelephonyInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSTelephonyInfo, "PSTelephonyInfo", WSShape::Empty, WSPSTELEPHONYINFO_FIELDS)
