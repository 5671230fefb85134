#include "WSCollectionOfMMPFile.h"

#include "WSMMPFile.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfMMPFile, "CollectionOfMMPFile", WSShape::ListWrapper, WSCOLLECTIONOFMMPFILE_FIELDS)
