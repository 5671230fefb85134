#pragma once
// The paths of a scan request (root "mediafilenames").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfFilenameInfo)
WS_DECLARE_CLASS(WSFilenameInfo)

#define WSCOLLECTIONOFFILENAMEINFO_FIELDS(F) \
    F(WSObjList<WSFilenameInfo>, mediafilenames, setMediafilenames, "mediafilename")

class WSCollectionOfFilenameInfo : public WSObject
{
    WS_RECORD(WSCollectionOfFilenameInfo, WSCOLLECTIONOFFILENAMEINFO_FIELDS)

public:
    WS_BITMAP(1)
};
