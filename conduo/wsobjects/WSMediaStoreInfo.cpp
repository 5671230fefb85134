#include "WSMediaStoreInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSMediaStoreInfo, "MediaStoreInfo", WSShape::Empty, WSMEDIASTOREINFO_FIELDS)
