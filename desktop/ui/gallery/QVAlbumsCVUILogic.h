#pragma once
// What the user does in the albums grid: selection into the shared selection
// model, opening an album (double click, Return), Delete, dragging albums
// out, and drops: albums onto an album (their items move there) and files
// and folders from the file manager (their folders are imported).
//
// Dragged albums travel in two private formats: the entries' archive
// ("QV_GalleryAlbumGroup_PboardType") and, for a single album, its node ID
// ("QV_AlbumID_PboardType"). The archive is marked with this run of the
// program: an archive another program (or an earlier run) wrote is refused.
// Files from the file manager come as text/uri-list.
#include "QVCollectionViewController.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QVAlbumContent;

class QVAlbumsCVUILogic : public QVCollectionViewControllerUILogic
{
public:
    using QVAlbumContentPtr = std::shared_ptr<QVAlbumContent>;
    using QVAlbumContentList = QList<QVAlbumContentPtr>;

    QVAlbumsCVUILogic();
    ~QVAlbumsCVUILogic() override;

    bool collectionViewShouldSelectItem(DCCollectionView*, const QVariant&, OBLViewController*) override
    {
        return true;
    }
    // The grid reports only that its selection changed: the shared
    // selection and the cells' marks follow the whole selection.
    void collectionViewSelectionDidChange(DCCollectionView* view) override;
    void collectionViewDidSelectItem(DCCollectionView* view, const QVariant& item,
                                     OBLViewController* controller) override;
    void collectionViewDidDeselectItem(DCCollectionView* view, const QVariant& item,
                                       OBLViewController* controller) override;
    void collectionViewDidDoubleClickViewControllerAtIndex(DCCollectionView* view, int index) override;
    void interpretKeyEvents(const QList<QKeyEvent*>& events) override;

    bool collectionViewCanDragItemsAtIndexes(DCCollectionView*, const QList<int>&) override { return true; }
    QPixmap collectionViewDragImageForRowsWithIndexes(DCCollectionView* view, const QList<int>& indexes,
                                                      OBLViewController* controller) override;
    bool collectionViewWriteItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes,
                                           QMimeData* pasteboard) override;
    // index: the entry under the drop, or -1.
    bool collectionViewValidateDrop(DCCollectionView* view, QDropEvent* drag, int index) override;
    // Validates against the entry under the pointer.
    Qt::DropAction collectionViewDraggingEntered(DCCollectionView* view, QDropEvent* drag) override;
    void collectionViewDraggingExited(DCCollectionView*, QDropEvent*) override {}
    // item: the entry under the drop, or none.
    bool collectionViewPerformDragOperation(DCCollectionView* view, QDropEvent* drag, OBLViewController* controller,
                                            const QVariant& item) override;

    // The selected entries (indexes into the list, ascending) into the shared
    // selection; none clears it.
    static void updateMediaSelectionCenter(const QList<int>& indexes, const QVariantList& entries);
    // One entry leaves the shared selection.
    static void removeMediaSelectionCenter(const QVAlbumContentPtr& entry);
    // Opens the album's icons through the view path: a library album with
    // "1", "4", a phone with "2", a phone's album on this computer with "1",
    // "2", "4"; level 2 the icons filter ("1024") when there is one. Other
    // types change nothing.
    static void enterIconVC(const QVAlbumContentPtr& entry);

    // The two private formats.
    static const QString albumGroupType; // "QV_GalleryAlbumGroup_PboardType"
    static const QString albumIDType;    // "QV_AlbumID_PboardType"
    static QString mimeFormat(const QString& typeName);
    // The formats a grid registers for album drops.
    static QStringList albumDragFormats();
    // Empties the data, then writes the entries, and the node ID of a single
    // one.
    static void writeAlbums(QMimeData& data, const QVAlbumContentList& entries);
    // The entries a drag carries; none for data of another program or run.
    static QVAlbumContentList albumsOnPasteboard(const QMimeData& data);
    static QString albumIDOnPasteboard(const QMimeData& data);
    static QByteArray archiveAlbums(const QVAlbumContentList& entries);
    static QVAlbumContentList unarchiveAlbums(const QByteArray& archive);

    static QVAlbumContentPtr entryAt(const DCCollectionView* view, int index);
};
