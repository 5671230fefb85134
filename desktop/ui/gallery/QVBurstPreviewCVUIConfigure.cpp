#include "QVBurstPreviewCVUIConfigure.h"

#include "QVBurstPreviewCellViewController.h"

#include <QLabel>
#include <QWidget>

QVBurstPreviewCVUIConfigure::QVBurstPreviewCVUIConfigure() : m_cellSize(loadCellSize()) {}

QVBurstPreviewCVUIConfigure::~QVBurstPreviewCVUIConfigure() = default;

QSize QVBurstPreviewCVUIConfigure::loadCellSize()
{
    // One cell of the interface file, for its size.
    const auto cell = OBLViewController::make<QVBurstPreviewCellViewController>();
    return cell->view()->size();
}

QString QVBurstPreviewCVUIConfigure::coverUUID() const
{
    const std::scoped_lock lock(m_mutex);
    return m_coverUUID;
}

void QVBurstPreviewCVUIConfigure::setCoverUUID(const QString& mediaUUID)
{
    const std::scoped_lock lock(m_mutex);
    m_coverUUID = mediaUUID;
}

QString QVBurstPreviewCVUIConfigure::selectUUID() const
{
    const std::scoped_lock lock(m_mutex);
    return m_selectUUID;
}

void QVBurstPreviewCVUIConfigure::setSelectUUID(const QString& mediaUUID)
{
    const std::scoped_lock lock(m_mutex);
    m_selectUUID = mediaUUID;
}

std::shared_ptr<OBLViewController> QVBurstPreviewCVUIConfigure::reusableViewControllerForCollectionView(
    DCCollectionView*)
{
    return OBLViewController::make<QVBurstPreviewCellViewController>();
}

void QVBurstPreviewCVUIConfigure::collectionViewWillShowViewController(DCCollectionView*,
                                                                       OBLViewController* controller,
                                                                       const QVariant& item)
{
    auto* cell = qobject_cast<QVBurstPreviewCellViewController*>(controller);
    if (!cell)
        return;
    const QString shot = item.toString();
    cell->setMediaUUID(shot);
    cell->loadContentViews();
    // A reused cell shows its own shot's marks, not those it had.
    cell->coverIconView()->setVisible(!shot.isEmpty() && shot == coverUUID());
    cell->showHideSelectionView(shot.isEmpty() || selectUUID() != shot);
}

void QVBurstPreviewCVUIConfigure::collectionViewViewControllerBecameInvisible(DCCollectionView*,
                                                                              OBLViewController* controller)
{
    auto* cell = qobject_cast<QVBurstPreviewCellViewController*>(controller);
    if (!cell)
        return;
    cell->clearContentViews();
    cell->setMediaUUID(QString());
    cell->coverIconView()->hide();
}

void QVBurstPreviewCVUIConfigure::collectionViewDidSelectItem(DCCollectionView* view, const QVariant& item,
                                                              OBLViewController* controller)
{
    auto* cell = qobject_cast<QVBurstPreviewCellViewController*>(controller);
    if (!view || !item.isValid() || !cell)
        return;
    setSelectUUID(item.toString());
    cell->showHideSelectionView(false);
}

void QVBurstPreviewCVUIConfigure::collectionViewDidDeselectItem(DCCollectionView* view, const QVariant& item,
                                                                OBLViewController* controller)
{
    auto* cell = qobject_cast<QVBurstPreviewCellViewController*>(controller);
    if (!view || !item.isValid() || !cell)
        return;
    setSelectUUID(QString());
    cell->showHideSelectionView(true);
}
