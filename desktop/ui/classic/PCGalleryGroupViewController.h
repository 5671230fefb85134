#pragma once
// The tile form of the gallery's group pages: the group tile page as it
// is, under the name the gallery page tells its forms apart by.
//
// Main thread only.
#include "PCGroupTileViewController.h"

class PCGalleryGroupViewController : public PCGroupTileViewController
{
    Q_OBJECT
public:
    PCGalleryGroupViewController();
    ~PCGalleryGroupViewController() override;
};
