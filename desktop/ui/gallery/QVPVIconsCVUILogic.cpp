#include "QVPVIconsCVUILogic.h"

#include "DCCollectionView.h"
#include "NSImage_Utility.h"
#include "OBLMainThread.h"
#include "PCMediaFile.h"
#include "QVGalleryPasteboard.h"
#include "QVImageView.h"
#include "QVMediaSelectionCenter.h"
#include "QVPVIconCellViewController.h"
#include "QVPVIconsViewController.h"
#include "QVPVMediaContent.h"
#include "QVViewPathMgr.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>

namespace {

bool iconsDragFromThisGrid(const DCCollectionView* view, const QDropEvent* drag)
{
    return view && drag && (drag->source() == view || drag->source() == view->viewport());
}

} // namespace

QString QVPVIconsCVUILogic::detailKeyForType(int type)
{
    switch (type) {
    case QVPVMediaContent::Photo:
        return QStringLiteral("512");
    case QVPVMediaContent::HighlightVideoGroup:
        return QStringLiteral("4096");
    case QVPVMediaContent::BurstGroup:
        return QStringLiteral("2048");
    case QVPVMediaContent::Video:
        return QStringLiteral("1024");
    case QVPVMediaContent::SlowMotionVideo:
        return QStringLiteral("2097152");
    default:
        return {};
    }
}

std::shared_ptr<QVPVMediaContent> QVPVIconsCVUILogic::entryAt(const DCCollectionView* view, int index)
{
    if (!view || index < 0 || index >= view->contentArray().size())
        return nullptr;
    return view->contentArray().at(index).value<std::shared_ptr<QVPVMediaContent>>();
}

void QVPVIconsCVUILogic::enterDetailVC(const std::shared_ptr<QVPVMediaContent>& entry)
{
    const std::shared_ptr<PCMediaFile> portrait = entry ? entry->portrait() : nullptr;
    if (!portrait)
        return;
    const QString key = detailKeyForType(entry->type());
    const QString mediaID = portrait->mediaID().value_or(QString());
    OBLMainThread::async([key, mediaID] {
        const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
        QStringList keys = paths->level1Keys();
        QStringList values = paths->level1Values();
        if (!key.isEmpty()) {
            keys.append(key);
            values.append(mediaID);
        }
        paths->resetViewPathForLevel1forKeys(keys, values, nullptr);
    });
}

void QVPVIconsCVUILogic::collectionViewSelectionDidChange(DCCollectionView* view)
{
    if (!view)
        return;
    const QList<int> selected = view->selectionIndexes();
    for (OBLViewController* controller : view->visibleViewControllerArray()) {
        auto* cell = qobject_cast<QVPVIconCellViewController*>(controller);
        if (!cell || !cell->mediaContent())
            continue;
        const int index = int(view->contentArray().indexOf(QVariant::fromValue(cell->mediaContent())));
        cell->showHideSelectionView(!selected.contains(index));
    }
    const auto page = QVPVIconsViewController::centreIconsPage();
    if (!page)
        return;
    if (!selected.isEmpty()) {
        page->addMediaSelectionCenter(selected, view->contentArray());
        return;
    }
    // Everything was deselected. Before the first read has started there is
    // nothing the model could hold of this grid.
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const auto dataSource = page->pvIconsCVDataSource();
    if (center->isMediaSelected() && dataSource && dataSource->queryStatus() != 0)
        center->clearSelection();
}

void QVPVIconsCVUILogic::collectionViewDidDoubleClickViewControllerAtIndex(DCCollectionView* view, int index)
{
    if (const auto entry = entryAt(view, index))
        enterDetailVC(entry);
}

void QVPVIconsCVUILogic::interpretKeyEvents(const QList<QKeyEvent*>& events)
{
    if (events.isEmpty() || !events.first())
        return;
    const auto page = QVPVIconsViewController::centreIconsPage();
    if (!page)
        return;
    switch (events.first()->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (!page->isAlbumPage() && !page->isEventPage())
            return;
        QVCollectionViewController* grid = page->collectionVC();
        DCCollectionView* view = grid ? grid->collectionView() : nullptr;
        if (!view)
            return;
        QList<int> selected = view->selectionIndexes();
        if (selected.isEmpty())
            return;
        std::sort(selected.begin(), selected.end());
        enterDetailVC(entryAt(view, selected.first()));
        break;
    }
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        page->removeFromDisk();
        break;
    default:
        break;
    }
}

QPixmap QVPVIconsCVUILogic::collectionViewDragImageForRowsWithIndexes(DCCollectionView* view,
                                                                      const QList<int>& indexes,
                                                                      OBLViewController* controller)
{
    auto* cell = qobject_cast<QVPVIconCellViewController*>(controller);
    if (!view || !cell || indexes.isEmpty())
        return {};
    const QImage picture = cell->thumbnailView() ? cell->thumbnailView()->pixmap().toImage() : QImage();
    const QSizeF box(QVPVIconCellViewController::thumbnailSide, QVPVIconCellViewController::thumbnailSide);
    return QPixmap::fromImage(drawImageWithBadgeNumber(scaledImageToFitSize(picture, box, true), indexes.size()));
}

bool QVPVIconsCVUILogic::collectionViewWriteItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes,
                                                           QMimeData* pasteboard)
{
    if (!view || !pasteboard || indexes.isEmpty())
        return false;
    QList<int> ordered = indexes;
    std::sort(ordered.begin(), ordered.end());
    QList<QByteArray> records;
    QString groupUUID;
    for (int index : ordered) {
        const auto entry = entryAt(view, index);
        if (!entry)
            continue;
        if (records.isEmpty())
            groupUUID = entry->groupUUID();
        records.append(entry->encodeWithCoder());
    }
    if (records.isEmpty())
        return false;
    QVGalleryPasteboard::writeRecords(*pasteboard, QVGalleryPasteboard::galleryFilesType, records, groupUUID);
    return true;
}

bool QVPVIconsCVUILogic::collectionViewValidateDrop(DCCollectionView*, QDropEvent* drag, int)
{
    if (!drag || !drag->mimeData() || !drag->mimeData()->hasUrls())
        return false;
    const QStringList paths = QVGalleryPasteboard::droppedFilePaths(*drag->mimeData());
    return std::any_of(paths.cbegin(), paths.cend(),
                       [](const QString& path) { return QVGalleryPasteboard::isAcceptableFilePath(path); });
}

Qt::DropAction QVPVIconsCVUILogic::collectionViewDraggingEntered(DCCollectionView* view, QDropEvent* drag)
{
    if (iconsDragFromThisGrid(view, drag))
        return Qt::IgnoreAction;
    return collectionViewValidateDrop(view, drag, 0) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool QVPVIconsCVUILogic::collectionViewPerformDragOperation(DCCollectionView* view, QDropEvent* drag,
                                                            OBLViewController*, const QVariant&)
{
    if (!view || !drag || !drag->mimeData() || iconsDragFromThisGrid(view, drag) || !drag->mimeData()->hasUrls())
        return false;
    const QStringList folders =
        QVGalleryPasteboard::foldersToImport(QVGalleryPasteboard::droppedFilePaths(*drag->mimeData()));
    if (folders.isEmpty())
        return false;
    return QVGalleryPasteboard::importFolders(folders);
}
