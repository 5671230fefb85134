#include "QVMusicDetailCVUIConfigure.h"

#include "QVMusicDetailCellViewController.h"
#include "QVMusicDetailViewController.h"
#include "QVMusicGroupContent.h"

QVMusicDetailCVUIConfigure::QVMusicDetailCVUIConfigure(QVMusicDetailViewController* page,
                                                       QVMusicDetailPageStatePtr pageState)
    : m_page(page), m_pageState(std::move(pageState)), m_cellHeight(QVMusicDetailCellViewController::cellHeight)
{
}

QVMusicDetailViewController* QVMusicDetailCVUIConfigure::page() const
{
    return qobject_cast<QVMusicDetailViewController*>(m_page.data());
}

QSize QVMusicDetailCVUIConfigure::cellSizeForCollectionView(DCCollectionView* view)
{
    return {view ? view->width() : 0, int(m_cellHeight)};
}

std::shared_ptr<OBLViewController> QVMusicDetailCVUIConfigure::reusableViewControllerForCollectionView(
    DCCollectionView*)
{
    return OBLViewController::make<QVMusicDetailCellViewController>(page(), m_pageState);
}

void QVMusicDetailCVUIConfigure::collectionViewWillShowViewController(DCCollectionView* view,
                                                                      OBLViewController* controller,
                                                                      const QVariant& item)
{
    auto* cell = qobject_cast<QVMusicDetailCellViewController*>(controller);
    const auto group = item.value<QVMusicGroupContentPtr>();
    if (!cell || !group)
        return;
    cell->setAlbumContent(group);
    const int index = view ? int(view->contentArray().indexOf(item)) : -1;
    QVMusicDetailViewController* detail = page();
    if (detail && detail->isFirstShow() && index == 0)
        cell->setIsFirstShow(true);
    cell->loadContentViews();
    // The page's first-show flag stays until a cell of row 0 has selected
    // its first song: a reload may re-tile the rows before that.
    if (detail)
        detail->addCellVCDic(cell, index);
}

void QVMusicDetailCVUIConfigure::collectionViewViewControllerBecameInvisible(DCCollectionView*,
                                                                             OBLViewController* controller)
{
    auto* cell = qobject_cast<QVMusicDetailCellViewController*>(controller);
    if (!cell)
        return;
    if (QVMusicDetailViewController* detail = page())
        detail->removeCellVC(cell);
    cell->clearContentViews();
    cell->setAlbumContent(nullptr);
}
