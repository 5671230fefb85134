#include "WSCollectionOfFile.h"

#include "WSFile.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfFile, "CollectionOfFile", WSShape::ListWrapper, WSCOLLECTIONOFFILE_FIELDS)
