#pragma once
// The burst strip's cells: the size of the cell's interface file, read once
// at creation (so the waterfall's worker may ask for it), a new cell for
// each one the strip needs, the cover mark on the cover shot and the
// selection background on the chosen one. No headers, no offsets, and the
// grid draws neither selections nor hover: the cells do.
#include "DCWaterfallViewController.h"
#include "QVCollectionViewController.h"

#include <QSize>
#include <QString>

#include <mutex>

class QVBurstPreviewCVUIConfigure : public QVCollectionViewControllerUIConfigure, public DCWaterfallCellConfigure
{
public:
    QVBurstPreviewCVUIConfigure();
    ~QVBurstPreviewCVUIConfigure() override;

    QSize cellSize() const { return m_cellSize; }
    QString coverUUID() const;
    void setCoverUUID(const QString& mediaUUID);
    QString selectUUID() const;
    void setSelectUUID(const QString& mediaUUID);

    QSize cellSizeForCollectionView(DCCollectionView*) override { return m_cellSize; }
    std::shared_ptr<OBLViewController> reusableViewControllerForCollectionView(DCCollectionView*) override;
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

    // The waterfall's sizes: every shot as wide as the cell.
    double waterfallViewHeightOfRow(int) override { return 0; }
    double waterfallViewWidthOfColumn(int) override { return m_cellSize.width(); }

private:
    static QSize loadCellSize();

    mutable std::mutex m_mutex;
    const QSize m_cellSize;
    QString m_coverUUID;
    QString m_selectUUID;
};
