#pragma once
// The albums grid's look: cell size (from an album cell's root view), album
// cells, no group headers, and the cells' own selection marks and hover.
#include "QVCollectionViewController.h"

class QVAlbumCellViewController;

class QVAlbumsCVUIConfigure : public QVCollectionViewControllerUIConfigure
{
public:
    QVAlbumsCVUIConfigure();
    ~QVAlbumsCVUIConfigure() override;

    QSize cellSize() const { return m_cellSize; }

    QSize cellSizeForCollectionView(DCCollectionView* view) override;
    std::shared_ptr<OBLViewController> reusableViewControllerForCollectionView(DCCollectionView* view) override;
    void collectionViewWillShowViewController(DCCollectionView*, OBLViewController* controller,
                                              const QVariant& item) override;
    void collectionViewViewControllerBecameInvisible(DCCollectionView*, OBLViewController* controller) override;
    void collectionViewDidSelectItem(DCCollectionView* view, const QVariant& item,
                                     OBLViewController* controller) override;
    void collectionViewDidDeselectItem(DCCollectionView* view, const QVariant& item,
                                       OBLViewController* controller) override;
    unsigned groupHeaderHeightForCollectionView(DCCollectionView*) override { return 0; }
    QWidget* collectionViewHeaderForGroup(DCCollectionView*, const QVariant&) override { return nullptr; }
    int topOffsetForItemsInCollectionView(DCCollectionView*) override { return 0; }
    bool collectionViewShouldDrawSelections(DCCollectionView*) override { return false; }
    bool collectionViewShouldDrawHover(DCCollectionView*) override { return false; }
    void collectionViewStartScroll(DCCollectionView*) override;
    void collectionViewEndScroll(DCCollectionView*, int firstIndexForTop) override;

private:
    QSize m_cellSize;
};
