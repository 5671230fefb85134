#pragma once
// A list of 64-bit ids: bookmark ids to delete (root "BrowserBookmarkIDArray")
// and the message services' id lists.
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfLong)

#define WSCOLLECTIONOFLONG_FIELDS(F) \
    F(WSLongLongList, items, setItems, "item")

class WSCollectionOfLong : public WSObject
{
    WS_RECORD(WSCollectionOfLong, WSCOLLECTIONOFLONG_FIELDS)

public:
    WS_BITMAP(1)
};
