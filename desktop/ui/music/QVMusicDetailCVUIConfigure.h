#pragma once
// The detail page's waterfall cells: as wide as the waterfall, the cell's
// own height (the waterfall sizes each row itself), no headers, selection
// or hover drawn. A cell coming into view shows its row and registers with
// the page; a cell leaving it is emptied and leaves the page's registry,
// so that no entry names a cell that now shows another row.
//
// Main thread.
#include "QVCollectionViewController.h"
#include "QVMusicDetailPageState.h"

#include <QPointer>

class QVMusicDetailViewController;

class QVMusicDetailCVUIConfigure : public QVCollectionViewControllerUIConfigure
{
public:
    explicit QVMusicDetailCVUIConfigure(QVMusicDetailViewController* page = nullptr,
                                        QVMusicDetailPageStatePtr pageState = nullptr);

    double cellHeight() const { return m_cellHeight; }

    QSize cellSizeForCollectionView(DCCollectionView* view) override;
    std::shared_ptr<OBLViewController> reusableViewControllerForCollectionView(DCCollectionView*) override;
    void collectionViewWillShowViewController(DCCollectionView* view, OBLViewController* controller,
                                              const QVariant& item) override;
    void collectionViewViewControllerBecameInvisible(DCCollectionView* view, OBLViewController* controller) override;
    unsigned groupHeaderHeightForCollectionView(DCCollectionView*) override { return 0; }
    QWidget* collectionViewHeaderForGroup(DCCollectionView*, const QVariant&) override { return nullptr; }
    int topOffsetForItemsInCollectionView(DCCollectionView*) override { return 0; }
    bool collectionViewShouldDrawSelections(DCCollectionView*) override { return false; }
    bool collectionViewShouldDrawHover(DCCollectionView*) override { return false; }

private:
    QVMusicDetailViewController* page() const;

    QPointer<QObject> m_page;
    QVMusicDetailPageStatePtr m_pageState;
    double m_cellHeight;
};
