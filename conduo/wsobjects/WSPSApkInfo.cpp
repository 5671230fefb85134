#include "WSPSApkInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSApkInfo, "PSApkInfo", WSShape::Record, WSPSAPKINFO_FIELDS)
