#pragma once
// The entries of a folder listing ("file" items).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfDirectoryList_Entry)
WS_DECLARE_CLASS(WSDirectoryList_Entry)

#define WSCOLLECTIONOFDIRECTORYLIST_ENTRY_FIELDS(F) \
    F(WSObjList<WSDirectoryList_Entry>, files, setFiles, "file")

class WSCollectionOfDirectoryList_Entry : public WSObject
{
    WS_RECORD(WSCollectionOfDirectoryList_Entry, WSCOLLECTIONOFDIRECTORYLIST_ENTRY_FIELDS)

public:
    WS_BITMAP(1)
};
