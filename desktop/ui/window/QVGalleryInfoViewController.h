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
};
