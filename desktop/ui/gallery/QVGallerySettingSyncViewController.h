#pragma once
// The gallery sync settings page of the connected phone.
// The page's contents come with its own subsystem; the window routes to it
// by its view path.
#include "OBLViewController.h"

class QVGallerySettingSyncViewController : public OBLViewController
{
    Q_OBJECT
};
