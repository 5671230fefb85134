#include "WSCollectionOfDirectoryList_Entry.h"

#include "WSDirectoryList_Entry.h"

#include "WSRecordDefinition.h"

WS_DEFINE_RECORD(WSCollectionOfDirectoryList_Entry,
                 "CollectionOfDirectoryList.Entry",
                 WSShape::ListWrapper, WSCOLLECTIONOFDIRECTORYLIST_ENTRY_FIELDS)
