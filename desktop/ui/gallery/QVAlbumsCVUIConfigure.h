#pragma once
// The albums grid's look: cell size, album cells, the cells' own selection
// marks.
#include "QVCollectionViewController.h"

class QVAlbumsCVUIConfigure : public QVCollectionViewControllerUIConfigure
{
public:
    QVAlbumsCVUIConfigure();
    ~QVAlbumsCVUIConfigure() override;
};
