#pragma once
// Playlists: replies, and the body of adding playlists (root "Playlists").
#include "WSRecord.h"

WS_DECLARE_CLASS(WSCollectionOfMSPlaylist)
WS_DECLARE_CLASS(WSMSPlaylist)

#define WSCOLLECTIONOFMSPLAYLIST_FIELDS(F) \
    F(WSObjList<WSMSPlaylist>, items, setItems, "item")

class WSCollectionOfMSPlaylist : public WSObject
{
    WS_RECORD(WSCollectionOfMSPlaylist, WSCOLLECTIONOFMSPLAYLIST_FIELDS)

public:
    WS_BITMAP(1)
};
