#include "WSFileUriInfo.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSFileUriInfo, "FileUriInfo", WSShape::Empty, WSFILEURIINFO_FIELDS)
