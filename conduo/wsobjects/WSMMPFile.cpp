#include "WSMMPFile.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSMMPFile, "MMPFile", WSShape::Record, WSMMPFILE_FIELDS)
