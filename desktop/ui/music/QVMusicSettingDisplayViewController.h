#pragma once
// The music display settings page.
// The page's contents come with its own subsystem; the window routes to it
// by its view path.
#include "OBLViewController.h"

class QVMusicSettingDisplayViewController : public OBLViewController
{
    Q_OBJECT
};
