#include "WSCountOfUpdatedMMPFiles.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCountOfUpdatedMMPFiles, "CountOfUpdatedMMPFiles", WSShape::TextType, WSCOUNTOFUPDATEDMMPFILES_FIELDS)
