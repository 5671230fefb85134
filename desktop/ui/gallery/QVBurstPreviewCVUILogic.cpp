#include "QVBurstPreviewCVUILogic.h"

#include "DCSplitViewController.h"
#include "HubrixNotifications.h"
#include "OBLNotificationCenter.h"
#include "QVBurstPreviewCellViewController.h"
#include "QVPageShell.h"
#include "QVPhotoDetailViewController.h"

#include <QMetaObject>

void QVBurstPreviewCVUILogic::showBurstMediaFile(QObject* detailPage, const QString& mediaUUID)
{
    if (!detailPage || mediaUUID.isEmpty())
        return;
    if (detailPage->metaObject()->indexOfMethod("showBurstMediaFile(QString)") >= 0) {
        QMetaObject::invokeMethod(detailPage, "showBurstMediaFile", Qt::DirectConnection, Q_ARG(QString, mediaUUID));
        return;
    }
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(QV_NAVI_NOTIFICATION_UPDATE_GALLERY_DETAIL), mediaUUID));
}

void QVBurstPreviewCVUILogic::collectionViewDidSelectItem(DCCollectionView*, const QVariant&,
                                                          OBLViewController* controller)
{
    const auto split = QVPageShell::shared()->mediaSplitViewController();
    const std::shared_ptr<OBLViewController> centre = split ? split->centerVC() : nullptr;
    auto* detail = qobject_cast<QVPhotoDetailViewController*>(centre.get());
    if (!detail)
        return;
    auto* cell = qobject_cast<QVBurstPreviewCellViewController*>(controller);
    if (!cell)
        return;
    showBurstMediaFile(detail, cell->mediaUUID());
    cell->showHideSelectionView(false);
}

void QVBurstPreviewCVUILogic::collectionViewDidDeselectItem(DCCollectionView*, const QVariant&,
                                                            OBLViewController* controller)
{
    if (auto* cell = qobject_cast<QVBurstPreviewCellViewController*>(controller))
        cell->showHideSelectionView(true);
}
