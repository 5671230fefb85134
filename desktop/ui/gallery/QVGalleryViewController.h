#pragma once
// The gallery browser of the library: its albums and events.
// The page's contents come with its own subsystem; the window routes to it
// by its view path.
#include "OBLViewController.h"

class QVGalleryViewController : public OBLViewController
{
    Q_OBJECT
};
