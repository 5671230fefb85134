#pragma once
// One phone path to have scanned into the media store.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSFilenameInfo)

#define WSFILENAMEINFO_FIELDS(F) \
    F(WSText, filename, setFilename, "filename")

class WSFilenameInfo : public WSObject
{
    WS_RECORD(WSFilenameInfo, WSFILENAMEINFO_FIELDS)

public:
    WS_BITMAP(1)
};
