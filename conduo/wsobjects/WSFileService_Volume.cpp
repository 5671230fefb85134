#include "WSFileService_Volume.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSFileService_Volume, "FileService.Volume", WSShape::Record, WSFILESERVICE_VOLUME_FIELDS)
