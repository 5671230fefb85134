#include "QVArtistsCVUILogic.h"

#include "DCCollectionView.h"
#include "NSImage_Utility.h"
#include "OBLMainThread.h"
#include "PCMediaOperation.h"
#include "QVArtistsCellViewController.h"
#include "QVImageView.h"
#include "QVMediaSelectionCenter.h"
#include "QVArtistsCVDataSource.h"
#include "QVMusicGroupCVDataSource.h"
#include "QVMusicPasteboard.h"
#include "QVMusicViewController.h"
#include "QVViewPathMgr.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

namespace {

// Stores the groups as the music page's group selection; none clears it.
void storeGroupSelection(QVMediaSelectionCenter& center, const QVariantList& list, const QVariantMap& dict)
{
    if (list.isEmpty()) {
        center.clearSelection();
        return;
    }
    center.setSelectedMediaType(QVMediaSelectionCenter::TypeLibraryMusic);
    center.setIsMediaSelected(true);
    center.setIsGroup(true);
    center.setSelectionAry(list);
    center.setSelectionDict(dict);
    center.setSelectedMediaCount(list.size());
}

} // namespace

QVArtistsCVUILogic::QVArtistsCVUILogic() = default;

QVArtistsCVUILogic::~QVArtistsCVUILogic() = default;

QVMusicGroupContentPtr QVArtistsCVUILogic::groupAt(const DCCollectionView* view, int index)
{
    if (!view || index < 0 || index >= view->contentArray().size())
        return nullptr;
    return view->contentArray().at(index).value<QVMusicGroupContentPtr>();
}

void QVArtistsCVUILogic::updateMediaSelectionCenter(const QList<int>& indexes, const QVariantList& groups)
{
    QList<int> ordered = indexes;
    std::sort(ordered.begin(), ordered.end());
    QVariantList list;
    QVariantMap dict;
    for (int index : ordered) {
        const auto group = groups.value(index).value<QVMusicGroupContentPtr>();
        if (!group)
            continue;
        const QVariantMap info = group->infoForMusicGroup();
        list.append(info);
        dict.insert(group->uuid(), info);
    }
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction(
        [&](QVMediaSelectionCenter& center) { storeGroupSelection(center, list, dict); });
}

void QVArtistsCVUILogic::removeMediaSelectionCenter(const QVMusicGroupContentPtr& group)
{
    if (!group)
        return;
    QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->doAction([&](QVMediaSelectionCenter& center) {
        QVariantList list = center.getSelection();
        QVariantMap dict = center.getSelectionDict();
        if (dict.contains(group->uuid())) {
            list.removeAll(dict.value(group->uuid()));
            dict.remove(group->uuid());
        }
        storeGroupSelection(center, list, dict);
    });
}

bool QVArtistsCVUILogic::reloadEnded(QVMusicViewController& page) const
{
    return page.artistsCVDataSource() && page.artistsCVDataSource()->status() == 2;
}

void QVArtistsCVUILogic::collectionViewSelectionDidChange(DCCollectionView* view)
{
    if (!view)
        return;
    const QList<int> selected = view->selectionIndexes();
    for (int index = 0; index < view->contentArray().size(); ++index) {
        if (auto* cell = qobject_cast<QVArtistsCellViewController*>(view->viewControllerForItem(index)))
            cell->showHideSelectionView(!selected.contains(index));
    }
    if (!selected.isEmpty()) {
        updateMediaSelectionCenter(selected, view->contentArray());
        return;
    }
    // Everything was deselected: as each tile's deselection, which a
    // running reload leaves alone.
    const auto page = QVMusicViewController::centreMusicPage();
    if (!page || !reloadEnded(*page))
        return;
    for (const QVariant& item : view->contentArray())
        removeMediaSelectionCenter(item.value<QVMusicGroupContentPtr>());
}

void QVArtistsCVUILogic::collectionViewDidSelectItem(DCCollectionView* view, const QVariant&, OBLViewController*)
{
    if (view)
        updateMediaSelectionCenter(view->selectionIndexes(), view->contentArray());
}

void QVArtistsCVUILogic::collectionViewDidDeselectItem(DCCollectionView*, const QVariant& item, OBLViewController*)
{
    const auto page = QVMusicViewController::centreMusicPage();
    // A reload replaces the list the grid deselects from; the selection is
    // narrowed when its result arrives instead.
    if (!page || !reloadEnded(*page))
        return;
    removeMediaSelectionCenter(item.value<QVMusicGroupContentPtr>());
}

void QVArtistsCVUILogic::removeGroups(const QVMusicGroupContentPtr& first)
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    PCMediaOperation::sharedPCMediaOperation()->removeMusicGroup(center->getSelection(), first->groupType());
    center->clearSelection();
}

void QVArtistsCVUILogic::collectionViewDeleteItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes)
{
    if (!view || indexes.isEmpty())
        return;
    if (const auto first = groupAt(view, indexes.first()))
        removeGroups(first);
}

void QVArtistsCVUILogic::collectionViewDidDoubleClickViewControllerAtIndex(DCCollectionView* view, int index)
{
    const auto group = groupAt(view, index);
    if (group && !group->uuid().isEmpty())
        enterDetailVC(group);
}

QStringList QVArtistsCVUILogic::detailKeysForGroup(int groupType)
{
    switch (groupType) {
    case QVMusicGroupContent::TypeArtist:
        return {QStringLiteral("1"), QString::number(131072)};
    case QVMusicGroupContent::TypeAlbum:
        return {QStringLiteral("1"), QString::number(262144)};
    case QVMusicGroupContent::TypePlaylist:
        return {QStringLiteral("1"), QString::number(8)};
    case QVMusicGroupContent::TypeGenre:
        return {QStringLiteral("1"), QString::number(524288)};
    default:
        return {};
    }
}

void QVArtistsCVUILogic::enterDetailVC(const QVMusicGroupContentPtr& group)
{
    if (!group)
        return;
    const QStringList keys = detailKeysForGroup(group->groupType());
    const QStringList values = keys.isEmpty() ? QStringList() : QStringList{QStringLiteral("nil"), group->uuid()};
    // The media column makes the detail page for the path; it is asked on
    // the main queue, after what the caller is doing now.
    OBLMainThread::async([keys, values] {
        QVViewPathMgr::sharedQVViewPathMgr()->resetViewPathForLevel1forKeys(keys, values, nullptr);
    });
}

void QVArtistsCVUILogic::interpretKeyEvents(const QList<QKeyEvent*>& events)
{
    if (events.isEmpty() || !events.first())
        return;
    const auto page = QVMusicViewController::centreMusicPage();
    if (!page)
        return;
    switch (events.first()->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
        if (center->isMediaSelected())
            enterDetailVC(QVMusicGroupContent::initWithDict(center->getSelectionAtIndex(0).toMap()));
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

bool QVArtistsCVUILogic::collectionViewCanDragItemsAtIndexes(DCCollectionView*, const QList<int>&)
{
    return true;
}

QPixmap QVArtistsCVUILogic::dragPoster(OBLViewController* controller) const
{
    auto* cell = qobject_cast<QVArtistsCellViewController*>(controller);
    return cell && cell->posterView() ? cell->posterView()->pixmap() : QPixmap();
}

QPixmap QVArtistsCVUILogic::collectionViewDragImageForRowsWithIndexes(DCCollectionView* view,
                                                                      const QList<int>& indexes,
                                                                      OBLViewController* controller)
{
    if (!view || !controller || indexes.isEmpty())
        return {};
    const QImage poster = dragPoster(controller).toImage();
    const QSizeF box(QVArtistsCellViewController::posterSide, QVArtistsCellViewController::posterSide);
    return QPixmap::fromImage(drawImageWithBadgeNumber(scaledImageToFitSize(poster, box, true), indexes.size()));
}

bool QVArtistsCVUILogic::collectionViewWriteItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes,
                                                           QMimeData* pasteboard)
{
    if (!view || !pasteboard || indexes.isEmpty())
        return false;
    QList<int> ordered = indexes;
    std::sort(ordered.begin(), ordered.end());
    QVMusicGroupList groups;
    for (int index : ordered) {
        if (const auto group = groupAt(view, index))
            groups.append(group);
    }
    if (groups.isEmpty())
        return false;
    QVMusicPasteboard::writeGroups(*pasteboard, groups, playlistIDOfDrag(groups));
    return true;
}

bool QVArtistsCVUILogic::collectionViewValidateDrop(DCCollectionView*, QDropEvent* drag, int)
{
    if (!drag || !drag->mimeData() || !drag->mimeData()->hasUrls())
        return false;
    return QVMusicPasteboard::fileDropIsAcceptable(QVMusicPasteboard::droppedFilePaths(*drag->mimeData()));
}

Qt::DropAction QVArtistsCVUILogic::collectionViewDraggingEntered(DCCollectionView* view, QDropEvent* drag)
{
    // The tile under the pointer is the one a drop would land on.
    int index = 0;
    if (view && drag) {
        const QPointF at = drag->position() +
                           QPointF(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
        const int under = view->indexOfItemAt(at);
        index = under == DCCollectionView::NoItem ? -1 : under;
    }
    return collectionViewValidateDrop(view, drag, index) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool QVArtistsCVUILogic::collectionViewPerformDragOperation(DCCollectionView* view, QDropEvent* drag,
                                                            OBLViewController*, const QVariant&)
{
    if (!view || !drag || !drag->mimeData())
        return false;
    // Tiles of this grid dropped back onto it.
    if (drag->source() == view || drag->source() == view->viewport())
        return false;
    if (!drag->mimeData()->hasUrls())
        return false;
    return QVMusicPasteboard::importDroppedFiles(QVMusicPasteboard::droppedFilePaths(*drag->mimeData()));
}
