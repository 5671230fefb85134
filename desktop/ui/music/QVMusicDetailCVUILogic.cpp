#include "QVMusicDetailCVUILogic.h"

#include "QVMusicDetailViewController.h"
#include "QVMusicGroupContent.h"
#include "QVMusicPasteboard.h"

#include <QDropEvent>
#include <QMimeData>

QVMusicDetailCVUILogic::QVMusicDetailCVUILogic(QVMusicDetailViewController* page) : m_page(page) {}

void QVMusicDetailCVUILogic::collectionViewSelectionDidChange(DCCollectionView* view)
{
    // A click on a cell's background selects its item; a reload that only
    // empties the waterfall's selection leaves the songs alone.
    if (!view || view->selectionIndexes().isEmpty())
        return;
    if (auto* page = qobject_cast<QVMusicDetailViewController*>(m_page.data()))
        page->deselectAllItems();
}

bool QVMusicDetailCVUILogic::collectionViewWriteItemsAtIndexes(DCCollectionView* view, const QList<int>& indexes,
                                                               QMimeData* pasteboard)
{
    if (!view || !pasteboard)
        return false;
    QVMusicGroupList rows;
    for (const int index : indexes) {
        if (const auto row = view->contentArray().value(index).value<QVMusicGroupContentPtr>())
            rows.append(row);
    }
    QVMusicPasteboard::writeDetailGroups(*pasteboard, rows);
    return true;
}

bool QVMusicDetailCVUILogic::collectionViewValidateDrop(DCCollectionView*, QDropEvent* drag, int)
{
    const QMimeData* data = drag ? drag->mimeData() : nullptr;
    return data && QVMusicPasteboard::fileDropIsAcceptable(QVMusicPasteboard::droppedFilePaths(*data));
}

Qt::DropAction QVMusicDetailCVUILogic::collectionViewDraggingEntered(DCCollectionView* view, QDropEvent* drag)
{
    return collectionViewValidateDrop(view, drag, -1) ? Qt::CopyAction : Qt::IgnoreAction;
}

bool QVMusicDetailCVUILogic::collectionViewPerformDragOperation(DCCollectionView* view, QDropEvent* drag,
                                                                OBLViewController*, const QVariant&)
{
    const QMimeData* data = drag ? drag->mimeData() : nullptr;
    if (!data || (drag->source() && drag->source() == view))
        return false;
    const QStringList paths = QVMusicPasteboard::droppedFilePaths(*data);
    return !paths.isEmpty() && QVMusicPasteboard::importDroppedFiles(paths);
}
