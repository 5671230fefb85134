#pragma once
// A folder's entries: names with a flag for folders ("file" items under
// "files").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfDirectoryList_Entry)
WS_DECLARE_CLASS(WSDirectoryList)

#define WSDIRECTORYLIST_FIELDS(F) \
    F(WSObj<WSCollectionOfDirectoryList_Entry>, files, setFiles, "files")

class WSDirectoryList : public WSObject
{
    WS_RECORD(WSDirectoryList, WSDIRECTORYLIST_FIELDS)

public:
    WS_BITMAP(1)
};
