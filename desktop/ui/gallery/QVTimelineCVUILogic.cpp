#include "QVTimelineCVUILogic.h"


#include "DCCollectionView.h"
#include "NSImage_Utility.h"
#include "OBLEvent.h"
#include "OBLMainThread.h"
#include "QVGalleryPasteboard.h"
#include "QVGalleryViewController.h"
#include "QVImageView.h"
#include "QVMediaSelectionCenter.h"
#include "QVTimelineCVDataSource.h"
#include "QVTimelineCellViewController.h"
#include "QVViewPathMgr.h"

#include <QDataStream>
#include <QDropEvent>
#include <QIODevice>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>

namespace {

bool fromThisGrid(const DCCollectionView* view, const QDropEvent* drag)
{
    return view && drag && (drag->source() == view || drag->source() == view->viewport());
}

// The page's timeline data source has started reading.
bool timelineQueried(const QVGalleryViewController& page)
{
    return page.timelineCVDataSource() && page.timelineCVDataSource()->status() != 0;
}

} // namespace

const QString QVTimelineCVUILogic::timelineGroupType = QStringLiteral("QV_GalleryTimelineGroup_PboardType");

QVTimelineCVUILogic::QVTimelineCVUILogic() = default;

QVTimelineCVUILogic::~QVTimelineCVUILogic() = default;

QString QVTimelineCVUILogic::mimeFormat(const QString& typeName)
{
    return QVGalleryPasteboard::mimeFormat(typeName);
}

QByteArray QVTimelineCVUILogic::archiveEvents(const QList<std::shared_ptr<OBLEvent>>& events)
{
    QList<QByteArray> records;
    for (const std::shared_ptr<OBLEvent>& event : events) {
        if (event)
            records.append(event->encodeWithCoder());
    }
    return QVGalleryPasteboard::archiveRecords(records);
}

QList<std::shared_ptr<OBLEvent>> QVTimelineCVUILogic::unarchiveEvents(const QByteArray& archive)
{
    QList<std::shared_ptr<OBLEvent>> events;
    for (const QByteArray& record : QVGalleryPasteboard::unarchiveRecords(archive)) {
        std::shared_ptr<OBLEvent> event = OBLEvent::initWithCoder(record);
        if (event && !event->uuid().isEmpty())
            events.append(std::move(event));
    }
    return events;
}

QList<std::shared_ptr<OBLEvent>> QVTimelineCVUILogic::eventsFromPasteboard(const QMimeData& data)
{
    const QString format = mimeFormat(timelineGroupType);
    return data.hasFormat(format) ? unarchiveEvents(data.data(format)) : QList<std::shared_ptr<OBLEvent>>();
}

std::shared_ptr<OBLEvent> QVTimelineCVUILogic::eventAt(const DCCollectionView* view, int index)
{
    if (!view || index < 0 || index >= view->contentArray().size())
        return nullptr;
    return view->contentArray().at(index).value<std::shared_ptr<OBLEvent>>();
}

void QVTimelineCVUILogic::updateMediaSelectionCenter(const QList<int>& indexes, const QVariantList& events)
{
    QList<int> ordered = indexes;
    std::sort(ordered.begin(), ordered.end());
    QVariantList list;
    QVariantMap dict;
    for (int index : ordered) {
        const auto event = events.value(index).value<std::shared_ptr<OBLEvent>>();
        if (!event)
            continue;
        const QVariantMap info = event->infoForEvent();
        list.append(info);
        dict.insert(event->uuid(), info);
    }
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction(
        [&](QVMediaSelectionCenter& center) { center.selectLibraryPhotoGroups(list, dict); });
}

void QVTimelineCVUILogic::removeMediaSelectionCenter(const std::shared_ptr<OBLEvent>& event)
{
    if (!event)
        return;
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&](QVMediaSelectionCenter& center) {
        QVariantList list = center.getSelection();
        QVariantMap dict = center.getSelectionDict();
        if (dict.contains(event->uuid())) {
            list.removeAll(dict.value(event->uuid()));
            dict.remove(event->uuid());
        }
        center.selectLibraryPhotoGroups(list, dict);
    });
}

void QVTimelineCVUILogic::collectionViewSelectionDidChange(DCCollectionView* view)
{
    if (!view)
        return;
    const QList<int> selected = view->selectionIndexes();
    for (OBLViewController* controller : view->visibleViewControllerArray()) {
        auto* cell = qobject_cast<QVTimelineCellViewController*>(controller);
        if (!cell || !cell->event())
            continue;
        const int index = int(view->contentArray().indexOf(QVariant::fromValue(cell->event())));
        cell->showHideSelectionView(!selected.contains(index));
    }
    if (!selected.isEmpty()) {
        updateMediaSelectionCenter(selected, view->contentArray());
        return;
    }
    // Everything was deselected: as each cell's deselection.
    const auto page = QVGalleryViewController::centreGalleryPage();
    if (!page || !timelineQueried(*page))
        return;
    for (const QVariant& item : view->contentArray())
        removeMediaSelectionCenter(item.value<std::shared_ptr<OBLEvent>>());
}

void QVTimelineCVUILogic::collectionViewDidSelectItem(DCCollectionView* view, const QVariant&, OBLViewController*)
{
    if (view)
        updateMediaSelectionCenter(view->selectionIndexes(), view->contentArray());
}

void QVTimelineCVUILogic::collectionViewDidDeselectItem(DCCollectionView*, const QVariant& item, OBLViewController*)
{
    const auto page = QVGalleryViewController::centreGalleryPage();
    if (!page || !timelineQueried(*page))
        return;
    removeMediaSelectionCenter(item.value<std::shared_ptr<OBLEvent>>());
}

void QVTimelineCVUILogic::collectionViewDidDoubleClickViewControllerAtIndex(DCCollectionView* view, int index)
{
    if (const auto event = eventAt(view, index))
        enterIconVC(event);
}

void QVTimelineCVUILogic::enterIconVC(const std::shared_ptr<OBLEvent>& event)
{
    if (!event || event->uuid().isEmpty())
        return;
    const QString uuid = event->uuid();
    // The media column makes the icons page for the path; it is asked on
    // the main queue, after what the caller is doing now.
    OBLMainThread::async([uuid] {
        const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
        const QString filter = paths->filterForGalleryIcons();
        const QStringList keys2 = filter.isEmpty() ? QStringList() : QStringList{QStringLiteral("1024")};
        const QStringList values2 = filter.isEmpty() ? QStringList() : QStringList{filter};
        paths->resetViewPathForLevel0forKeys(paths->level0Keys(), paths->level0Values(),
                                             {QStringLiteral("1"), QStringLiteral("32768")},
                                             {QStringLiteral("nil"), uuid}, keys2, values2, nullptr);
    });
}

void QVTimelineCVUILogic::removeFromDisk(QVGalleryViewController& page)
{
    page.removeFromDisk();
}

void QVTimelineCVUILogic::interpretKeyEvents(const QList<QKeyEvent*>& events)
{
    if (events.isEmpty() || !events.first())
        return;
    const auto page = QVGalleryViewController::centreGalleryPage();
    if (!page)
        return;
    switch (events.first()->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
        if (center->isMediaSelected())
            enterIconVC(OBLEvent::initWithDict(center->getSelectionAtIndex(0).toMap()));
        break;
    }
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        removeFromDisk(*page);
        break;
    default:
        break;
    }
}

QPixmap QVTimelineCVUILogic::collectionViewDragImageForRowsWithIndexes(DCCollectionView* view,
                                                                       const QList<int>& indexes,
                                                                       OBLViewController* controller)
{
    auto* cell = qobject_cast<QVTimelineCellViewController*>(controller);
    if (!view || !cell)
        return {};
    const QImage poster = cell->posterView() ? cell->posterView()->pixmap().toImage() : QImage();
    const QSizeF box(QVTimelineCellViewController::posterSide, QVTimelineCellViewController::posterSide);
    return QPixmap::fromImage(drawImageWithBadgeNumber(scaledImageToFitSize(poster, box, true), indexes.size()));
}

bool QVTimelineCVUILogic::collectionViewWriteItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes,
                                                            QMimeData* pasteboard)
{
    if (!view || !pasteboard || indexes.isEmpty())
        return false;
    QList<int> ordered = indexes;
    std::sort(ordered.begin(), ordered.end());
    QList<std::shared_ptr<OBLEvent>> events;
    for (int index : ordered) {
        if (auto event = eventAt(view, index))
            events.append(std::move(event));
    }
    if (events.isEmpty())
        return false;
    // The one type declared replaces whatever the data held.
    pasteboard->clear();
    pasteboard->setData(mimeFormat(timelineGroupType), archiveEvents(events));
    return true;
}

bool QVTimelineCVUILogic::collectionViewValidateDrop(DCCollectionView*, QDropEvent* drag, int)
{
    if (!drag || !drag->mimeData() || !drag->mimeData()->hasUrls())
        return false;
    const QStringList paths = QVGalleryPasteboard::droppedFilePaths(*drag->mimeData());
    return std::any_of(paths.cbegin(), paths.cend(), [](const QString& path) { return QVGalleryPasteboard::isAcceptableFilePath(path); });
}

Qt::DropAction QVTimelineCVUILogic::collectionViewDraggingEntered(DCCollectionView* view, QDropEvent* drag)
{
    if (fromThisGrid(view, drag))
        return Qt::IgnoreAction;
    return collectionViewValidateDrop(view, drag, 0) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool QVTimelineCVUILogic::collectionViewPerformDragOperation(DCCollectionView* view, QDropEvent* drag,
                                                             OBLViewController*, const QVariant&)
{
    if (!view || !drag || !drag->mimeData() || fromThisGrid(view, drag))
        return false;
    if (!drag->mimeData()->hasUrls())
        return false;
    const QStringList folders = QVGalleryPasteboard::foldersToImport(QVGalleryPasteboard::droppedFilePaths(*drag->mimeData()));
    if (folders.isEmpty())
        return false;
    return QVGalleryPasteboard::importFolders(folders);
}
