#pragma once
// The media-store id (-1 when none) and MIME type of one scanned file.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSMSMediaFileInfo)

#define WSMSMEDIAFILEINFO_FIELDS(F) \
    F(WSLongLong, _id,      set_id,      "id")       \
    F(WSText,     mimeType, setMimeType, "mimeType")

class WSMSMediaFileInfo : public WSObject
{
    WS_RECORD(WSMSMediaFileInfo, WSMSMEDIAFILEINFO_FIELDS)

public:
    WS_BITMAP(1)
};
