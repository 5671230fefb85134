#pragma once
// The entries of a folder inside a file record ("file" items).
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfFile)
WS_DECLARE_CLASS(WSFile)

#define WSCOLLECTIONOFFILE_FIELDS(F) \
    F(WSObjList<WSFile>, files, setFiles, "file")

class WSCollectionOfFile : public WSObject
{
    WS_RECORD(WSCollectionOfFile, WSCOLLECTIONOFFILE_FIELDS)

public:
    WS_BITMAP(1)
};
