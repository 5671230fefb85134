#pragma once
// What the user does in the albums grid: selection into the shared selection
// model, opening an album, Delete, drags out and drops in.
#include "QVCollectionViewController.h"

class QVAlbumsCVUILogic : public QVCollectionViewControllerUILogic
{
public:
    QVAlbumsCVUILogic();
    ~QVAlbumsCVUILogic() override;
};
