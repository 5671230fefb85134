#pragma once
// What the user does in the timeline grid: selection into the shared
// selection model, opening an event, Delete, drags out and file drops in.
//
// Dragged events travel under the private format of
// "QV_GalleryTimelineGroup_PboardType", an archive that names the process
// that wrote it: a reader takes events only from a drag started in this
// process. Files from the file manager arrive as text/uri-list and are
// imported into the library, each file bringing its folder.
#include "QVCollectionViewController.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class OBLEvent;
class QVGalleryViewController;

class QVTimelineCVUILogic : public QVCollectionViewControllerUILogic
{
public:
    QVTimelineCVUILogic();
    ~QVTimelineCVUILogic() override;

    static const QString timelineGroupType; // "QV_GalleryTimelineGroup_PboardType"
    // The MIME format the type travels under.
    static QString mimeFormat(const QString& typeName);
    // The archive of the events, in order; the events of an archive written
    // by this process, none for any other bytes.
    static QByteArray archiveEvents(const QList<std::shared_ptr<OBLEvent>>& events);
    static QList<std::shared_ptr<OBLEvent>> unarchiveEvents(const QByteArray& archive);
    // The dragged events a pasteboard carries; none when it carries another
    // program's payload.
    static QList<std::shared_ptr<OBLEvent>> eventsFromPasteboard(const QMimeData& data);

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
    bool collectionViewValidateDrop(DCCollectionView* view, QDropEvent* drag, int index) override;
    Qt::DropAction collectionViewDraggingEntered(DCCollectionView* view, QDropEvent* drag) override;
    void collectionViewDraggingExited(DCCollectionView*, QDropEvent*) override {}
    bool collectionViewPerformDragOperation(DCCollectionView* view, QDropEvent* drag, OBLViewController* controller,
                                            const QVariant& item) override;

    // The selected events (indexes into the list, ascending) into the
    // shared selection; none clears it.
    static void updateMediaSelectionCenter(const QList<int>& indexes, const QVariantList& events);
    // One event leaves the shared selection.
    static void removeMediaSelectionCenter(const std::shared_ptr<OBLEvent>& event);
    // Opens the event's icons through the view path, level 1 "1" and
    // "32768", from the main thread's queue.
    static void enterIconVC(const std::shared_ptr<OBLEvent>& event);

    static std::shared_ptr<OBLEvent> eventAt(const DCCollectionView* view, int index);

protected:
    // Delete's road to the page.
    virtual void removeFromDisk(QVGalleryViewController& page);
};
