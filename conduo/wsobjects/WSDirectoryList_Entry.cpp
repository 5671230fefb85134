#include "WSDirectoryList_Entry.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSDirectoryList_Entry, "DirectoryList.Entry", WSShape::TextType, WSDIRECTORYLIST_ENTRY_FIELDS)
