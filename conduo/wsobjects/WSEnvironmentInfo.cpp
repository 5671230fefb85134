#include "WSEnvironmentInfo.h"

#include "WSCollectionOfFileService_Volume.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSEnvironmentInfo, "EnvironmentInfo", WSShape::Record, WSENVIRONMENTINFO_FIELDS)
