#include "QVPVIconsCVUIConfigure.h"

#include "PCMediaFile.h"
#include "QVMediaSelectionCenter.h"
#include "QVPVIconCellViewController.h"
#include "QVPVMediaContent.h"
#include "QVThumbnailCache.h"

#include <QWidget>

QVPVIconsCVUIConfigure::QVPVIconsCVUIConfigure()
{
    const auto cell = OBLViewController::make<QVPVIconCellViewController>();
    QWidget* root = cell ? cell->view() : nullptr;
    m_cellSize = root ? root->size() : QSize(0, 0);
}

std::shared_ptr<OBLViewController> QVPVIconsCVUIConfigure::reusableViewControllerForCollectionView(DCCollectionView*)
{
    return OBLViewController::make<QVPVIconCellViewController>();
}

void QVPVIconsCVUIConfigure::collectionViewWillShowViewController(DCCollectionView*, OBLViewController* controller,
                                                                  const QVariant& item)
{
    auto* cell = qobject_cast<QVPVIconCellViewController*>(controller);
    const auto entry = item.value<std::shared_ptr<QVPVMediaContent>>();
    if (!cell || !entry)
        return;
    cell->setMediaContent(entry);
    cell->loadContentViews();
    const std::shared_ptr<PCMediaFile> portrait = entry->portrait();
    const QString mediaID = portrait ? portrait->mediaID().value_or(QString()) : QString();
    const QStringList keys = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys();
    cell->showHideSelectionView(mediaID.isEmpty() || !keys.contains(mediaID));
}

void QVPVIconsCVUIConfigure::collectionViewViewControllerBecameInvisible(DCCollectionView*,
                                                                         OBLViewController* controller)
{
    auto* cell = qobject_cast<QVPVIconCellViewController*>(controller);
    if (!cell)
        return;
    if (const auto entry = cell->mediaContent()) {
        if (const std::shared_ptr<PCMediaFile> portrait = entry->portrait())
            QVThumbnailCache::sharedQVThumbnailCache()->cancelLoadThumbnailByMediaUUID(
                portrait->mediaID().value_or(QString()));
    }
    cell->clearContentViews();
    cell->setMediaContent(nullptr);
}

void QVPVIconsCVUIConfigure::collectionViewDidSelectItem(DCCollectionView* view, const QVariant&,
                                                         OBLViewController* controller)
{
    auto* cell = qobject_cast<QVPVIconCellViewController*>(controller);
    if (view && cell)
        cell->showHideSelectionView(false);
}

void QVPVIconsCVUIConfigure::collectionViewDidDeselectItem(DCCollectionView* view, const QVariant&,
                                                           OBLViewController* controller)
{
    auto* cell = qobject_cast<QVPVIconCellViewController*>(controller);
    if (view && cell)
        cell->showHideSelectionView(true);
}
