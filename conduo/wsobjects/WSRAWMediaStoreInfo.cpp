#include "WSRAWMediaStoreInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSRAWMediaStoreInfo, "RAWMediaStoreInfo", WSShape::Empty, WSRAWMEDIASTOREINFO_FIELDS)
