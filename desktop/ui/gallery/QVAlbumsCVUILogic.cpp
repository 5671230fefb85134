#include "QVAlbumsCVUILogic.h"

#include "DCCollectionView.h"
#include "NSImage_Utility.h"
#include "OBLMainThread.h"
#include "PCMediaOperation.h"
#include "QVAlbumCellViewController.h"
#include "QVAlbumContent.h"
#include "QVAlbumsCVDataSource.h"
#include "QVGalleryViewController.h"
#include "QVImageView.h"
#include "QVMediaSelectionCenter.h"
#include "QVGalleryPasteboard.h"
#include "QVViewPathMgr.h"

#include <QDataStream>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

namespace {

// The first of the two kinds a drop may carry, in this order.
enum class DropKind { None, Files, Albums };

DropKind dropKindOf(const QMimeData* data)
{
    if (!data)
        return DropKind::None;
    if (data->hasUrls())
        return DropKind::Files;
    if (data->hasFormat(QVAlbumsCVUILogic::mimeFormat(QVAlbumsCVUILogic::albumGroupType)))
        return DropKind::Albums;
    return DropKind::None;
}

} // namespace

const QString QVAlbumsCVUILogic::albumGroupType = QStringLiteral("QV_GalleryAlbumGroup_PboardType");
const QString QVAlbumsCVUILogic::albumIDType = QStringLiteral("QV_AlbumID_PboardType");

QVAlbumsCVUILogic::QVAlbumsCVUILogic() = default;

QVAlbumsCVUILogic::~QVAlbumsCVUILogic() = default;

QVAlbumsCVUILogic::QVAlbumContentPtr QVAlbumsCVUILogic::entryAt(const DCCollectionView* view, int index)
{
    if (!view || index < 0 || index >= view->contentArray().size())
        return nullptr;
    return view->contentArray().at(index).value<QVAlbumContentPtr>();
}

// --- Selection ----------------------------------------------------------------

void QVAlbumsCVUILogic::updateMediaSelectionCenter(const QList<int>& indexes, const QVariantList& entries)
{
    QList<int> ordered = indexes;
    std::sort(ordered.begin(), ordered.end());
    QVariantList list;
    QVariantMap dict;
    for (int index : ordered) {
        const auto entry = entries.value(index).value<QVAlbumContentPtr>();
        if (!entry)
            continue;
        const QVariantMap info = entry->infoForGalleryGroup();
        list.append(info);
        dict.insert(entry->uuids().value(0), info);
    }
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction(
        [&](QVMediaSelectionCenter& center) { center.selectLibraryPhotoGroups(list, dict); });
}

void QVAlbumsCVUILogic::removeMediaSelectionCenter(const QVAlbumContentPtr& entry)
{
    if (!entry)
        return;
    const QString key = entry->uuids().value(0);
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&](QVMediaSelectionCenter& center) {
        QVariantList list = center.getSelection();
        QVariantMap dict = center.getSelectionDict();
        if (dict.contains(key)) {
            list.removeAll(dict.value(key));
            dict.remove(key);
        }
        center.selectLibraryPhotoGroups(list, dict);
    });
}

namespace {

// A reload replaces the list the grid deselects from: the selection is left
// alone until the page's albums have been queried.
bool albumsQueried()
{
    const auto page = QVGalleryViewController::centreGalleryPage();
    return page && page->albumsCVDataSource() && page->albumsCVDataSource()->status() != 0;
}

} // namespace

void QVAlbumsCVUILogic::collectionViewSelectionDidChange(DCCollectionView* view)
{
    if (!view)
        return;
    const QList<int> selected = view->selectionIndexes();
    for (int index = 0; index < view->contentArray().size(); ++index) {
        if (auto* cell = qobject_cast<QVAlbumCellViewController*>(view->viewControllerForItem(index)))
            cell->showHideSelectionView(!selected.contains(index));
    }
    if (!selected.isEmpty()) {
        updateMediaSelectionCenter(selected, view->contentArray());
        return;
    }
    if (!albumsQueried())
        return;
    for (const QVariant& item : view->contentArray())
        removeMediaSelectionCenter(item.value<QVAlbumContentPtr>());
}

void QVAlbumsCVUILogic::collectionViewDidSelectItem(DCCollectionView* view, const QVariant&, OBLViewController*)
{
    if (view)
        updateMediaSelectionCenter(view->selectionIndexes(), view->contentArray());
}

void QVAlbumsCVUILogic::collectionViewDidDeselectItem(DCCollectionView*, const QVariant& item, OBLViewController*)
{
    if (albumsQueried())
        removeMediaSelectionCenter(item.value<QVAlbumContentPtr>());
}

// --- Opening and keys ---------------------------------------------------------

void QVAlbumsCVUILogic::collectionViewDidDoubleClickViewControllerAtIndex(DCCollectionView* view, int index)
{
    const auto entry = entryAt(view, index);
    if (entry && !entry->uuids().isEmpty())
        enterIconVC(entry);
}

void QVAlbumsCVUILogic::enterIconVC(const QVAlbumContentPtr& entry)
{
    if (!entry)
        return;
    const int type = entry->type();
    const QString nodeID = entry->naviTreeUUID();
    const QString phoneSN = entry->phoneSN();
    OBLMainThread::async([type, nodeID, phoneSN] {
        const QString none = QStringLiteral("nil");
        QStringList keys;
        QStringList values;
        switch (type) {
        case 0:
            keys = {QStringLiteral("1"), QStringLiteral("4")};
            values = {none, nodeID};
            break;
        case 1:
            keys = {QStringLiteral("2")};
            values = {phoneSN};
            break;
        case 2:
            keys = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")};
            values = {none, phoneSN, nodeID};
            break;
        default:
            return;
        }
        const auto paths = QVViewPathMgr::sharedQVViewPathMgr();
        QStringList filterKeys;
        QStringList filterValues;
        if (const QString filter = paths->filterForGalleryIcons(); !filter.isEmpty()) {
            filterKeys = {QStringLiteral("1024")};
            filterValues = {filter};
        }
        paths->resetViewPathForLevel0forKeys(paths->level0Keys(), paths->level0Values(), keys, values, filterKeys,
                                             filterValues, nullptr);
    });
}

void QVAlbumsCVUILogic::interpretKeyEvents(const QList<QKeyEvent*>& events)
{
    if (events.isEmpty() || !events.first())
        return;
    const auto page = QVGalleryViewController::centreGalleryPage();
    if (!page)
        return;
    switch (events.first()->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The description carries no entry type: the album opens as a
        // library album.
        const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
        if (center->isMediaSelected())
            enterIconVC(QVAlbumContent::initWithDict(center->getSelectionAtIndex(0).toMap()));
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

// --- Dragging out ---------------------------------------------------------------

QPixmap QVAlbumsCVUILogic::collectionViewDragImageForRowsWithIndexes(DCCollectionView* view, const QList<int>& indexes,
                                                                     OBLViewController* controller)
{
    auto* cell = qobject_cast<QVAlbumCellViewController*>(controller);
    if (!view || !cell || indexes.isEmpty())
        return {};
    const QImage poster = cell->posterView() ? cell->posterView()->pixmap().toImage() : QImage();
    const QSizeF box(QVAlbumCellViewController::posterSide, QVAlbumCellViewController::posterSide);
    return QPixmap::fromImage(drawImageWithBadgeNumber(scaledImageToFitSize(poster, box, true), indexes.size()));
}

bool QVAlbumsCVUILogic::collectionViewWriteItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes,
                                                          QMimeData* pasteboard)
{
    if (!view || !pasteboard || indexes.isEmpty())
        return false;
    QList<int> ordered = indexes;
    std::sort(ordered.begin(), ordered.end());
    QVAlbumContentList entries;
    for (int index : ordered) {
        if (const auto entry = entryAt(view, index))
            entries.append(entry);
    }
    if (entries.isEmpty())
        return false;
    writeAlbums(*pasteboard, entries);
    return true;
}

QString QVAlbumsCVUILogic::mimeFormat(const QString& typeName)
{
    return QVGalleryPasteboard::mimeFormat(typeName);
}

QStringList QVAlbumsCVUILogic::albumDragFormats()
{
    return {mimeFormat(albumGroupType)};
}

QByteArray QVAlbumsCVUILogic::archiveAlbums(const QVAlbumContentList& entries)
{
    QList<QByteArray> archives;
    archives.reserve(entries.size());
    for (const QVAlbumContentPtr& entry : entries) {
        if (entry)
            archives.append(entry->encodeWithCoder());
    }
    return QVGalleryPasteboard::archiveRecords(archives);
}

QVAlbumsCVUILogic::QVAlbumContentList QVAlbumsCVUILogic::unarchiveAlbums(const QByteArray& archive)
{
    QVAlbumContentList entries;
    for (const QByteArray& one : QVGalleryPasteboard::unarchiveRecords(archive)) {
        if (auto entry = QVAlbumContent::initWithCoder(one))
            entries.append(std::move(entry));
    }
    return entries;
}

void QVAlbumsCVUILogic::writeAlbums(QMimeData& data, const QVAlbumContentList& entries)
{
    data.clear();
    data.setData(mimeFormat(albumGroupType), archiveAlbums(entries));
    if (entries.size() <= 1)
        data.setData(mimeFormat(albumIDType), entries.isEmpty() || !entries.first()
                                                  ? QByteArray()
                                                  : entries.first()->naviTreeUUID().toUtf8());
}

QVAlbumsCVUILogic::QVAlbumContentList QVAlbumsCVUILogic::albumsOnPasteboard(const QMimeData& data)
{
    return unarchiveAlbums(data.data(mimeFormat(albumGroupType)));
}

QString QVAlbumsCVUILogic::albumIDOnPasteboard(const QMimeData& data)
{
    return QVGalleryPasteboard::albumIDOnPasteboard(data);
}

// --- Drops --------------------------------------------------------------------------

bool QVAlbumsCVUILogic::collectionViewValidateDrop(DCCollectionView* view, QDropEvent* drag, int index)
{
    const QMimeData* data = drag ? drag->mimeData() : nullptr;
    switch (dropKindOf(data)) {
    case DropKind::Files: {
        const QStringList paths = QVGalleryPasteboard::droppedFilePaths(*data);
        return std::any_of(paths.cbegin(), paths.cend(), [](const QString& path) { return QVGalleryPasteboard::isAcceptableFilePath(path); });
    }
    case DropKind::Albums: {
        if (albumsOnPasteboard(*data).isEmpty())
            return false;
        const auto target = entryAt(view, index);
        if (!target)
            return false;
        // A single album is not dropped onto itself.
        const QString dragged = albumIDOnPasteboard(*data);
        return dragged.isEmpty() || target->naviTreeUUID() != dragged;
    }
    case DropKind::None:
        break;
    }
    return false;
}

Qt::DropAction QVAlbumsCVUILogic::collectionViewDraggingEntered(DCCollectionView* view, QDropEvent* drag)
{
    int index = -1;
    if (view && drag) {
        const QPointF at =
            drag->position() + QPointF(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
        const int under = view->indexOfItemAt(at);
        index = under == DCCollectionView::NoItem ? -1 : under;
    }
    return collectionViewValidateDrop(view, drag, index) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool QVAlbumsCVUILogic::collectionViewPerformDragOperation(DCCollectionView*, QDropEvent* drag, OBLViewController*,
                                                           const QVariant& item)
{
    const QMimeData* data = drag ? drag->mimeData() : nullptr;
    switch (dropKindOf(data)) {
    case DropKind::Files: {
        const QStringList folders = QVGalleryPasteboard::foldersToImport(QVGalleryPasteboard::droppedFilePaths(*data));
        if (folders.isEmpty())
            return false;
        return QVGalleryPasteboard::importFolders(folders);
    }
    case DropKind::Albums: {
        const QVAlbumContentList entries = albumsOnPasteboard(*data);
        if (entries.isEmpty())
            return false;
        const auto target = item.value<QVAlbumContentPtr>();
        if (!target)
            return true; // nowhere to go: accepted, nothing changes
        const QString dragged = albumIDOnPasteboard(*data);
        if (!dragged.isEmpty() && dragged == target->naviTreeUUID())
            return false;
        QVariantList groups;
        for (const QVAlbumContentPtr& entry : entries) {
            if (!entry->uuids().isEmpty())
                groups.append(entry->infoForGalleryGroup());
        }
        PCMediaOperation::sharedPCMediaOperation()->addGalleryGroupToAlbum(groups, target->uuids().value(0),
                                                                           target->name());
        return true;
    }
    case DropKind::None:
        break;
    }
    return false;
}
