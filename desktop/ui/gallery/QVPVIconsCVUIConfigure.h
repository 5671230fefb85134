#pragma once
// How the photo and video icon grid looks: one cell size taken from a cell,
// the icon cells, no group headers, and cells that draw their own selection
// marks and hover shades.
#include "QVCollectionViewController.h"

class QVPVIconsCVUIConfigure : public QVCollectionViewControllerUIConfigure
{
public:
    QVPVIconsCVUIConfigure();

    QSize cellSize() const { return m_cellSize; }

    QSize cellSizeForCollectionView(DCCollectionView*) override { return m_cellSize; }
    std::shared_ptr<OBLViewController> reusableViewControllerForCollectionView(DCCollectionView*) override;
    void collectionViewWillShowViewController(DCCollectionView*, OBLViewController* controller,
                                              const QVariant& item) override;
    void collectionViewViewControllerBecameInvisible(DCCollectionView*, OBLViewController* controller) override;
    void collectionViewDidSelectItem(DCCollectionView* view, const QVariant&, OBLViewController* controller) override;
    void collectionViewDidDeselectItem(DCCollectionView* view, const QVariant&,
                                       OBLViewController* controller) override;
    unsigned groupHeaderHeightForCollectionView(DCCollectionView*) override { return 0; }
    QWidget* collectionViewHeaderForGroup(DCCollectionView*, const QVariant&) override { return nullptr; }
    int topOffsetForItemsInCollectionView(DCCollectionView*) override { return 0; }
    bool collectionViewShouldDrawSelections(DCCollectionView*) override { return false; }
    bool collectionViewShouldDrawHover(DCCollectionView*) override { return false; }

private:
    QSize m_cellSize;
};
