#include "QVAlbumsCVUIConfigure.h"

#include "DCCollectionView.h"
#include "QVAlbumCellViewController.h"
#include "QVAlbumContent.h"
#include "QVAlbumsCVUILogic.h"
#include "QVMediaSelectionCenter.h"
#include "QVPopupToolTipViewController.h"
#include "QVThumbnailCache.h"

#include <QWidget>

namespace {

// The grid takes album drags only in the formats it was told of.
void acceptAlbumDrags(DCCollectionView* view)
{
    if (view)
        view->registerForDraggedTypes(QVAlbumsCVUILogic::albumDragFormats());
}

} // namespace

QVAlbumsCVUIConfigure::QVAlbumsCVUIConfigure()
{
    const auto cell = OBLViewController::make<QVAlbumCellViewController>();
    QWidget* root = cell ? cell->view() : nullptr;
    m_cellSize = root ? root->size() : QSize(0, 0);
}

QVAlbumsCVUIConfigure::~QVAlbumsCVUIConfigure() = default;

QSize QVAlbumsCVUIConfigure::cellSizeForCollectionView(DCCollectionView* view)
{
    acceptAlbumDrags(view);
    return m_cellSize;
}

std::shared_ptr<OBLViewController> QVAlbumsCVUIConfigure::reusableViewControllerForCollectionView(DCCollectionView* view)
{
    acceptAlbumDrags(view);
    return OBLViewController::make<QVAlbumCellViewController>();
}

void QVAlbumsCVUIConfigure::collectionViewWillShowViewController(DCCollectionView*, OBLViewController* controller,
                                                                 const QVariant& item)
{
    auto* cell = qobject_cast<QVAlbumCellViewController*>(controller);
    const auto entry = item.value<std::shared_ptr<QVAlbumContent>>();
    if (!cell || !entry)
        return;
    cell->setAlbumContent(entry);
    cell->loadContentViews();
    const QStringList keys = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys();
    cell->showHideSelectionView(!keys.contains(entry->uuids().value(0)));
}

void QVAlbumsCVUIConfigure::collectionViewViewControllerBecameInvisible(DCCollectionView*,
                                                                        OBLViewController* controller)
{
    auto* cell = qobject_cast<QVAlbumCellViewController*>(controller);
    if (!cell)
        return;
    if (const auto entry = cell->albumContent(); entry && !entry->posterMediaFileUUID().isEmpty())
        QVThumbnailCache::sharedQVThumbnailCache()->cancelLoadThumbnailByMediaUUID(entry->posterMediaFileUUID());
    cell->clearContentViews();
    cell->setAlbumContent(nullptr);
}

void QVAlbumsCVUIConfigure::collectionViewDidSelectItem(DCCollectionView* view, const QVariant&,
                                                        OBLViewController* controller)
{
    auto* cell = qobject_cast<QVAlbumCellViewController*>(controller);
    if (view && cell && cell->selectionView() && cell->selectionView()->isHidden())
        cell->showHideSelectionView(false);
}

void QVAlbumsCVUIConfigure::collectionViewDidDeselectItem(DCCollectionView* view, const QVariant&,
                                                          OBLViewController* controller)
{
    auto* cell = qobject_cast<QVAlbumCellViewController*>(controller);
    if (view && cell)
        cell->showHideSelectionView(true);
}

void QVAlbumsCVUIConfigure::collectionViewStartScroll(DCCollectionView*)
{
    QVPopupToolTipViewController::sharedQVPopupToolTipViewController()->startScrolling();
}

void QVAlbumsCVUIConfigure::collectionViewEndScroll(DCCollectionView*, int firstIndexForTop)
{
    QVPopupToolTipViewController::sharedQVPopupToolTipViewController()->endScrolling(firstIndexForTop);
}
