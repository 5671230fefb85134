#pragma once
// What the user does in the photo and video icon grid: the selection into
// the shared selection model through the icons page, a double click or
// Return opening the icon's detail page, Delete, icons dragged out, and
// files from the file manager dropped in (imported into the library, each
// file bringing its folder).
#include "QVCollectionViewController.h"

#include <QList>

#include <memory>

class QVPVMediaContent;

class QVPVIconsCVUILogic : public QVCollectionViewControllerUILogic
{
public:
    // The view-path key of an entry type's detail page; empty for another
    // type.
    static QString detailKeyForType(int type);
    // Opens the entry's detail page: the current level 1 with the type's
    // detail key and the portrait's media ID added, from the main queue,
    // recorded for undo.
    static void enterDetailVC(const std::shared_ptr<QVPVMediaContent>& entry);
    static std::shared_ptr<QVPVMediaContent> entryAt(const DCCollectionView* view, int index);

    bool collectionViewShouldSelectItem(DCCollectionView*, const QVariant&, OBLViewController*) override
    {
        return true;
    }
    // The grid reports only that its selection changed: the shared
    // selection and the cells' marks follow the whole selection.
    void collectionViewSelectionDidChange(DCCollectionView* view) override;
    void collectionViewDidDoubleClickViewControllerAtIndex(DCCollectionView* view, int index) override;
    void interpretKeyEvents(const QList<QKeyEvent*>& events) override;

    bool collectionViewCanDragItemsAtIndexes(DCCollectionView*, const QList<int>&) override { return true; }
    QPixmap collectionViewDragImageForRowsWithIndexes(DCCollectionView* view, const QList<int>& indexes,
                                                      OBLViewController* controller) override;
    bool collectionViewWriteItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes,
                                           QMimeData* pasteboard) override;
    bool collectionViewValidateDrop(DCCollectionView* view, QDropEvent* drag, int index) override;
    Qt::DropAction collectionViewDraggingEntered(DCCollectionView* view, QDropEvent* drag) override;
    void collectionViewDraggingExited(DCCollectionView*, QDropEvent*) override {}
    bool collectionViewPerformDragOperation(DCCollectionView* view, QDropEvent* drag, OBLViewController* controller,
                                            const QVariant& item) override;
};
