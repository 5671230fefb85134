#pragma once
// The connected phone's music: its songs and playlists.
// The page's contents come with its own subsystem; the window routes to it
// by its view path.
#include "OBLViewController.h"

class QVMusicPhoneViewController : public OBLViewController
{
    Q_OBJECT
};
