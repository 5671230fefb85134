#include "WSDirectoryList.h"

#include "WSCollectionOfDirectoryList_Entry.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSDirectoryList, "DirectoryList", WSShape::Record, WSDIRECTORYLIST_FIELDS)
