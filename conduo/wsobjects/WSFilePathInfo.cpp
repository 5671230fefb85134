#include "WSFilePathInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSFilePathInfo, "FilePathInfo", WSShape::Empty, WSFILEPATHINFO_FIELDS)
