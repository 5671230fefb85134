#include "WSMSMediaFile.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD_WITH_BITS(WSMSMediaFile, "MSMediaFile", WSShape::Record, WSMSMEDIAFILE_FIELDS, WSMSMEDIAFILE_BITS)
