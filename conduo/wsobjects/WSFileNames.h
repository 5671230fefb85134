#pragma once
// The names in a folder: a string list read and written with "file" items.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfString)
WS_DECLARE_CLASS(WSFileNames)

#define WSFILENAMES_FIELDS(F) \
    F(WSObj<WSCollectionOfString>, files, setFiles, "files")

class WSFileNames : public WSObject
{
    WS_RECORD(WSFileNames, WSFILENAMES_FIELDS)

public:
    WS_BITMAP(1)
};
