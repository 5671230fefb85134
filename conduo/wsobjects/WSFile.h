#pragma once
// A file of the file service: its name (an attribute), its attributes, its
// folder and the entries of a folder. A folder's entries and its parent are
// files again; reading stops at the nesting cap of the XML reader.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfFile)
WS_DECLARE_CLASS(WSFile)
WS_DECLARE_CLASS(WSFileAttributes)

#define WSFILE_FIELDS(F) \
    F(WSObj<WSFileAttributes>,   attributes, setAttributes, "attributes") \
    F(WSObj<WSCollectionOfFile>, files,      setFiles,      "files")      \
    F(WSText,                    name,       setName,       "name")       \
    F(WSObj<WSFile>,             parent,     setParent,     "parent")

class WSFile : public WSObject
{
    WS_RECORD(WSFile, WSFILE_FIELDS)

public:
    WS_BITMAP(1)
};
