#include "WSFileAttributes.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSFileAttributes, "FileAttributes", WSShape::Record, WSFILEATTRIBUTES_FIELDS)
