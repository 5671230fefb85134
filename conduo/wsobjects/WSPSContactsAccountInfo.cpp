#include "WSPSContactsAccountInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSContactsAccountInfo, "PSContactsAccountInfo", WSShape::Record, WSPSCONTACTSACCOUNTINFO_FIELDS)
