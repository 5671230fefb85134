#include "WSPSPhoto.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSPSPhoto, "PSPhoto", WSShape::Record, WSPSPHOTO_FIELDS)
