#pragma once
// The list form of the gallery's group pages.
//
// Main thread only.
#include "PCGroupListViewController.h"

class PCGalleryListViewController : public PCGroupListViewController
{
    Q_OBJECT
public:
    PCGalleryListViewController();
    ~PCGalleryListViewController() override;
};
