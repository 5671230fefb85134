#pragma once
// Whether the phone's bookmarks have folders, as the element's own text.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSFolderSupported)

#define WSFOLDERSUPPORTED_FIELDS(F) \
    F(WSBool, content, setContent, "")

class WSFolderSupported : public WSObject
{
    WS_RECORD(WSFolderSupported, WSFOLDERSUPPORTED_FIELDS)

public:
    WS_BITMAP(1)
};
