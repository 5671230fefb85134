#pragma once
// One entry of a folder listing: its name as the element's own text. The
// attribute "isDirectory" is read by WSDirectoryList_Entry_Sub only.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSDirectoryList_Entry)

#define WSDIRECTORYLIST_ENTRY_FIELDS(F) \
    F(WSText, content, setContent, "")

class WSDirectoryList_Entry : public WSObject
{
    WS_RECORD(WSDirectoryList_Entry, WSDIRECTORYLIST_ENTRY_FIELDS)

public:
    WS_BITMAP(1)
};
