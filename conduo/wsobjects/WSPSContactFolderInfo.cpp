#include "WSPSContactFolderInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSContactFolderInfo, "PSContactFolderInfo", WSShape::Record, WSPSCONTACTFOLDERINFO_FIELDS)
