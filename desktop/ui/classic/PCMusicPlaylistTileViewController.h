#pragma once
// The tiles of the library's playlists on the Music page's playlists mode:
// the group tile page as it is, under a name of its own so that the
// playlists page is told apart from the other tile pages.
//
// Main thread only.
#include "PCGroupTileViewController.h"

class PCMusicPlaylistTileViewController : public PCGroupTileViewController
{
    Q_OBJECT
public:
    using PCGroupTileViewController::PCGroupTileViewController;
};
