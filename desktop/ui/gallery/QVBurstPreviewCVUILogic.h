#pragma once
// What a click on the burst strip does: a chosen shot goes to the photo
// detail page, when that is the centre page, and its cell shows the
// selection background; a shot left shows it no more.
#include "QVCollectionViewController.h"

class QVBurstPreviewCVUILogic : public QVCollectionViewControllerUILogic
{
public:
    bool collectionViewShouldSelectItem(DCCollectionView*, const QVariant&, OBLViewController*) override
    {
        return true;
    }
    void collectionViewDidSelectItem(DCCollectionView* view, const QVariant& item,
                                     OBLViewController* controller) override;
    void collectionViewDidDeselectItem(DCCollectionView* view, const QVariant& item,
                                       OBLViewController* controller) override;
    void collectionViewSelectionDidChange(DCCollectionView*) override {}
    void collectionViewDidDoubleClickViewControllerAtIndex(DCCollectionView*, int) override {}

    // The detail page shows the shot: by its showBurstMediaFile when it
    // answers it (it then tells the information pane itself), else the
    // shot is announced for it with "QV_NAVI_NOTIFICATION_UPDATE_GALLERY_DETAIL".
    static void showBurstMediaFile(QObject* detailPage, const QString& mediaUUID);
};
