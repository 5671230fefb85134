#include "QVGenreCVUILogic.h"

#include "DCCollectionView.h"
#include "PCMediaOperation.h"
#include "QVGenreCellViewController.h"
#include "QVImageView.h"
#include "QVMediaSelectionCenter.h"
#include "QVGenreCVDataSource.h"
#include "QVMusicGroupCVDataSource.h"
#include "QVMusicPasteboard.h"
#include "QVMusicViewController.h"

#include <QDropEvent>
#include <QMimeData>

namespace {

enum class Payload { None, Files, Groups };

// Files first, then groups.
Payload preferredPayload(const QMimeData* data)
{
    if (!data)
        return Payload::None;
    if (data->hasUrls())
        return Payload::Files;
    if (QVMusicPasteboard::hasType(*data, QVMusicPasteboard::musicGroupType))
        return Payload::Groups;
    return Payload::None;
}

} // namespace

QVGenreCVUILogic::QVGenreCVUILogic() = default;

QVGenreCVUILogic::~QVGenreCVUILogic() = default;

bool QVGenreCVUILogic::reloadEnded(QVMusicViewController& page) const
{
    return page.genreCVDataSource() && page.genreCVDataSource()->status() == 2;
}

void QVGenreCVUILogic::removeGroups(const QVMusicGroupContentPtr& first)
{
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    const auto operations = PCMediaOperation::sharedPCMediaOperation();
    if (first->groupType() == QVMusicGroupContent::TypeGenre)
        operations->removeMusicGroup(center->getSelection(), QVMusicGroupContent::TypeGenre);
    else
        operations->removeMusicPlaylist(center->getSelection());
    center->clearSelection();
}

bool QVGenreCVUILogic::collectionViewCanDragItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes)
{
    if (indexes.isEmpty())
        return false;
    const auto first = groupAt(view, indexes.first());
    if (!first || first->groupType() != QVMusicGroupContent::TypePlaylist)
        return true;
    for (int index : indexes) {
        const auto group = groupAt(view, index);
        if (group && group->musicSongCount() > 0)
            return true;
    }
    return false;
}

QPixmap QVGenreCVUILogic::dragPoster(OBLViewController* controller) const
{
    auto* cell = qobject_cast<QVGenreCellViewController*>(controller);
    return cell && cell->posterView1() ? cell->posterView1()->pixmap() : QPixmap();
}

QString QVGenreCVUILogic::playlistIDOfDrag(const QVMusicGroupList& groups) const
{
    return QVMusicPasteboard::playlistIDOfDraggedGroups(groups);
}

bool QVGenreCVUILogic::acceptsGroupDrop(const QVariantList& shown, int index, const QString& draggedPlaylistID)
{
    const auto last = shown.isEmpty() ? nullptr : shown.last().value<QVMusicGroupContentPtr>();
    if (!last || last->groupType() != QVMusicGroupContent::TypePlaylist)
        return false;
    if (index < 0 || index >= shown.size())
        return false;
    if (draggedPlaylistID.isEmpty())
        return true;
    const auto target = shown.at(index).value<QVMusicGroupContentPtr>();
    return target && target->uuid() != draggedPlaylistID;
}

bool QVGenreCVUILogic::collectionViewValidateDrop(DCCollectionView* view, QDropEvent* drag, int index)
{
    const QMimeData* data = drag ? drag->mimeData() : nullptr;
    switch (preferredPayload(data)) {
    case Payload::Files:
        return QVMusicPasteboard::fileDropIsAcceptable(QVMusicPasteboard::droppedFilePaths(*data));
    case Payload::Groups:
        return view && acceptsGroupDrop(view->contentArray(), index, QVMusicPasteboard::playlistID(*data));
    case Payload::None:
        return false;
    }
    return false;
}

bool QVGenreCVUILogic::collectionViewPerformDragOperation(DCCollectionView* view, QDropEvent* drag,
                                                          OBLViewController*, const QVariant& item)
{
    const QMimeData* data = drag ? drag->mimeData() : nullptr;
    switch (preferredPayload(data)) {
    case Payload::Files:
        return QVMusicPasteboard::importDroppedFiles(QVMusicPasteboard::droppedFilePaths(*data));
    case Payload::Groups: {
        const auto target = item.value<QVMusicGroupContentPtr>();
        if (!target)
            return true;
        // The drop lands where the pointer is; validation saw the same tile,
        // but a playlist onto itself must never add its songs twice.
        if (view && !acceptsGroupDrop(view->contentArray(), int(view->contentArray().indexOf(item)),
                                      QVMusicPasteboard::playlistID(*data)))
            return false;
        QVariantList infos;
        for (const QVMusicGroupContentPtr& group : QVMusicPasteboard::groups(*data)) {
            if (group && !group->uuid().isEmpty())
                infos.append(group->infoForMusicGroup());
        }
        PCMediaOperation::sharedPCMediaOperation()->addMusicGroupToPlaylist(infos, target->uuid());
        return true;
    }
    case Payload::None:
        return false;
    }
    return false;
}
