#pragma once
// The photo detail pane's navigation in the left column. Its tree comes with the
// photo detail pane's own pages; until then it is empty and takes every view path.
#include "QVNaviViewController.h"

class QVGalleryInfoViewController : public QVNaviViewController
{
    Q_OBJECT
public:
    QVGalleryInfoViewController();

    bool setViewPath() override;

    // The photo detail page's crop mode: the crop controls over the pane.
    virtual void beginCrop();
    virtual void endCrop();
};
