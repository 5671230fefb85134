#pragma once
// What the user does in the artist and album grid: selecting writes the
// groups into the shared selection, a double click or Return opens the
// group's detail page, Delete removes it from the library, tiles drag out as
// music groups, and files dropped from the file manager are imported.
#include "QVCollectionViewController.h"
#include "QVMusicGroupContent.h"

class QVMusicViewController;

class QVArtistsCVUILogic : public QVCollectionViewControllerUILogic
{
public:
    QVArtistsCVUILogic();
    ~QVArtistsCVUILogic() override;

    bool collectionViewShouldSelectItem(DCCollectionView*, const QVariant&, OBLViewController*) override
    {
        return true;
    }
    // The grid reports only that its selection changed: the shared
    // selection and the tiles' frames follow the whole selection.
    void collectionViewSelectionDidChange(DCCollectionView* view) override;
    void collectionViewDidSelectItem(DCCollectionView* view, const QVariant& item,
                                     OBLViewController* controller) override;
    void collectionViewDidDeselectItem(DCCollectionView* view, const QVariant& item,
                                       OBLViewController* controller) override;
    void collectionViewDeleteItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes) override;
    void collectionViewDidDoubleClickViewControllerAtIndex(DCCollectionView* view, int index) override;
    void interpretKeyEvents(const QList<QKeyEvent*>& events) override;

    bool collectionViewCanDragItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes) override;
    QPixmap collectionViewDragImageForRowsWithIndexes(DCCollectionView* view, const QList<int>& indexes,
                                                      OBLViewController* controller) override;
    bool collectionViewWriteItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes,
                                           QMimeData* pasteboard) override;
    bool collectionViewValidateDrop(DCCollectionView* view, QDropEvent* drag, int index) override;
    Qt::DropAction collectionViewDraggingEntered(DCCollectionView* view, QDropEvent* drag) override;
    void collectionViewDraggingExited(DCCollectionView*, QDropEvent*) override {}
    bool collectionViewPerformDragOperation(DCCollectionView* view, QDropEvent* drag, OBLViewController* controller,
                                            const QVariant& item) override;

    // The selected groups (indexes into the list, ascending) into the shared
    // selection; an empty choice clears it.
    static void updateMediaSelectionCenter(const QList<int>& indexes, const QVariantList& groups);
    // One group leaves the shared selection.
    static void removeMediaSelectionCenter(const QVMusicGroupContentPtr& group);
    // Opens the group's detail page through the view path: artists "1" and
    // "131072", albums "1" and "262144", playlists "1" and "8", genres "1"
    // and "524288", with "nil" and the group's ID. Other types change nothing.
    static void enterDetailVC(const QVMusicGroupContentPtr& group);
    // The level-1 keys of a group's detail page; empty for other types.
    static QStringList detailKeysForGroup(int groupType);

    static QVMusicGroupContentPtr groupAt(const DCCollectionView* view, int index);

protected:
    // Whether the page's data source of this grid has ended its reload.
    virtual bool reloadEnded(QVMusicViewController& page) const;
    // Removes the selected groups, the first one's type deciding how.
    virtual void removeGroups(const QVMusicGroupContentPtr& first);
    // The drag image's picture: the tile's cover.
    virtual QPixmap dragPoster(OBLViewController* controller) const;
    virtual QString playlistIDOfDrag(const QVMusicGroupList&) const { return {}; }
};
