#pragma once
// How the artist and album grid looks: the tile size (from a tile's root
// view), new tiles, and what a tile shows as it comes into sight, leaves it,
// or is selected. Tiles draw their own selection and hover.
#include "QVCollectionViewController.h"

class QVArtistsCellViewController;

class QVArtistsCVUIConfigure : public QVCollectionViewControllerUIConfigure
{
public:
    QVArtistsCVUIConfigure();
    ~QVArtistsCVUIConfigure() override;

    QSize cellSize() const { return m_cellSize; }

    QSize cellSizeForCollectionView(DCCollectionView*) override { return m_cellSize; }
    std::shared_ptr<OBLViewController> reusableViewControllerForCollectionView(DCCollectionView*) override;
    void collectionViewWillShowViewController(DCCollectionView*, OBLViewController* controller,
                                              const QVariant& item) override;
    void collectionViewViewControllerBecameInvisible(DCCollectionView*, OBLViewController* controller) override;
    void collectionViewDidSelectItem(DCCollectionView*, const QVariant& item, OBLViewController* controller) override;
    void collectionViewDidDeselectItem(DCCollectionView*, const QVariant& item,
                                       OBLViewController* controller) override;
    unsigned groupHeaderHeightForCollectionView(DCCollectionView*) override { return 0; }
    QWidget* collectionViewHeaderForGroup(DCCollectionView*, const QVariant&) override { return nullptr; }
    int topOffsetForItemsInCollectionView(DCCollectionView*) override { return 0; }
    bool collectionViewShouldDrawSelections(DCCollectionView*) override { return false; }
    bool collectionViewShouldDrawHover(DCCollectionView*) override { return false; }
    void collectionViewStartScroll(DCCollectionView*) override;
    void collectionViewEndScroll(DCCollectionView*, int firstIndexForTop) override;

protected:
    // Measures a tile; subclasses call it once their tile kind is known.
    void measureCell();
    virtual std::shared_ptr<QVArtistsCellViewController> makeCell() const;

private:
    QSize m_cellSize;
};
