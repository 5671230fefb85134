#pragma once
// The connected phone's gallery: its albums, photos and videos.
// The page's contents come with its own subsystem; the window routes to it
// by its view path.
#include "OBLViewController.h"

class QVGalleryPhoneViewController : public OBLViewController
{
    Q_OBJECT
};
