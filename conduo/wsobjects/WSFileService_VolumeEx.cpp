#include "WSFileService_VolumeEx.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSFileService_VolumeEx, "FileService.VolumeEx", WSShape::Record, WSFILESERVICE_VOLUMEEX_FIELDS)
