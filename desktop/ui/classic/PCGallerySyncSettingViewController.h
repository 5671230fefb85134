#pragma once
// The gallery sync settings of the connected phone: the albums side of
// PCLibrarySyncSettingViewController. The list leaves out the phone's own
// album and every album without photos.
#include "PCMusicSyncSettingViewController.h"

class PCGallerySyncSettingViewController : public PCLibrarySyncSettingViewController
{
    Q_OBJECT
public:
    static constexpr const char* nibName = "PCGallerySyncSettingViewController";
    PCGallerySyncSettingViewController() : PCLibrarySyncSettingViewController(Kind::Gallery) {}

    PCCheckBox* allAlbums() const { return allButton(); }
    PCCheckBox* selectedAlbums() const { return selectedButton(); }
};
