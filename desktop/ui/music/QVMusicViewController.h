#pragma once
// The music browser of the library: artists, albums, songs, playlists and genres.
// The page's contents come with its own subsystem; the window routes to it
// by its view path.
#include "OBLViewController.h"

class QVMusicViewController : public OBLViewController
{
    Q_OBJECT
};
