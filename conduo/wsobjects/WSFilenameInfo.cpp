#include "WSFilenameInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSFilenameInfo, "FilenameInfo", WSShape::Record, WSFILENAMEINFO_FIELDS)
