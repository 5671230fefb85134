#pragma once
// The gallery area's navigation in the left column. Its tree comes with the
// gallery area's own pages; until then it is empty and takes every view path.
#include "QVNaviViewController.h"

class QVNaviGalleryController : public QVNaviViewController
{
    Q_OBJECT
public:
    QVNaviGalleryController();

    bool setViewPath() override;
};
