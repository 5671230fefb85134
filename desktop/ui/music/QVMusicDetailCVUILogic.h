#pragma once
// What the detail page's waterfall does itself: a click on a cell's
// background clears the song selection of every track table, whole rows
// never drag out, and Finder folders and music files dropped on it are
// imported.
//
// Main thread.
#include "QVCollectionViewController.h"

#include <QPointer>

class QVMusicDetailViewController;

class QVMusicDetailCVUILogic : public QVCollectionViewControllerUILogic
{
public:
    explicit QVMusicDetailCVUILogic(QVMusicDetailViewController* page = nullptr);

    bool collectionViewShouldSelectItem(DCCollectionView*, const QVariant&, OBLViewController*) override { return true; }
    void collectionViewSelectionDidChange(DCCollectionView* view) override;
    bool collectionViewCanDragItemsAtIndexes(DCCollectionView*, const QList<int>&) override { return false; }
    bool collectionViewWriteItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes,
                                           QMimeData* pasteboard) override;
    bool collectionViewValidateDrop(DCCollectionView* view, QDropEvent* drag, int index) override;
    Qt::DropAction collectionViewDraggingEntered(DCCollectionView* view, QDropEvent* drag) override;
    bool collectionViewPerformDragOperation(DCCollectionView* view, QDropEvent* drag, OBLViewController* controller,
                                            const QVariant& item) override;

private:
    QPointer<QObject> m_page;
};
