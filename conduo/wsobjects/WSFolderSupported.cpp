#include "WSFolderSupported.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSFolderSupported, "FolderSupported", WSShape::TextType, WSFOLDERSUPPORTED_FIELDS)
