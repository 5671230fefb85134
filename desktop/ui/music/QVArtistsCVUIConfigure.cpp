#include "QVArtistsCVUIConfigure.h"

#include "QVArtistsCellViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVPopupToolTipViewController.h"

#include <QWidget>

QVArtistsCVUIConfigure::QVArtistsCVUIConfigure()
{
    measureCell();
}

QVArtistsCVUIConfigure::~QVArtistsCVUIConfigure() = default;

void QVArtistsCVUIConfigure::measureCell()
{
    const std::shared_ptr<QVArtistsCellViewController> cell = makeCell();
    QWidget* root = cell ? cell->view() : nullptr;
    m_cellSize = root ? root->size() : QSize(0, 0);
}

std::shared_ptr<QVArtistsCellViewController> QVArtistsCVUIConfigure::makeCell() const
{
    return OBLViewController::make<QVArtistsCellViewController>();
}

std::shared_ptr<OBLViewController> QVArtistsCVUIConfigure::reusableViewControllerForCollectionView(DCCollectionView*)
{
    return makeCell();
}

void QVArtistsCVUIConfigure::collectionViewWillShowViewController(DCCollectionView*, OBLViewController* controller,
                                                                  const QVariant& item)
{
    auto* cell = qobject_cast<QVArtistsCellViewController*>(controller);
    const auto group = item.value<QVMusicGroupContentPtr>();
    if (!cell || !group)
        return;
    cell->setMusicContent(group);
    cell->loadContentViews();
    const QStringList keys = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys();
    cell->showHideSelectionView(!keys.contains(group->uuid()));
}

void QVArtistsCVUIConfigure::collectionViewViewControllerBecameInvisible(DCCollectionView*,
                                                                         OBLViewController* controller)
{
    auto* cell = qobject_cast<QVArtistsCellViewController*>(controller);
    if (!cell)
        return;
    // Covers are read from the thumbnail cache at once: no load is pending.
    cell->clearContentViews();
    cell->setMusicContent(nullptr);
    cell->showHideSelectionView(true);
}

void QVArtistsCVUIConfigure::collectionViewDidSelectItem(DCCollectionView* view, const QVariant&,
                                                         OBLViewController* controller)
{
    auto* cell = qobject_cast<QVArtistsCellViewController*>(controller);
    if (view && cell && cell->selectionView() && cell->selectionView()->isHidden())
        cell->showHideSelectionView(false);
}

void QVArtistsCVUIConfigure::collectionViewDidDeselectItem(DCCollectionView* view, const QVariant&,
                                                           OBLViewController* controller)
{
    auto* cell = qobject_cast<QVArtistsCellViewController*>(controller);
    if (view && cell)
        cell->showHideSelectionView(true);
}

void QVArtistsCVUIConfigure::collectionViewStartScroll(DCCollectionView*)
{
    QVPopupToolTipViewController::sharedQVPopupToolTipViewController()->startScrolling();
}

void QVArtistsCVUIConfigure::collectionViewEndScroll(DCCollectionView*, int firstIndexForTop)
{
    QVPopupToolTipViewController::sharedQVPopupToolTipViewController()->endScrolling(firstIndexForTop);
}
