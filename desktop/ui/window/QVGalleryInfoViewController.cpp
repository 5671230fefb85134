#include "QVGalleryInfoViewController.h"

QVGalleryInfoViewController::QVGalleryInfoViewController()
{
    setViewName(QStringLiteral("GalleryInfo"));
    setShowSearch(false);
    initOutlineNodes();
}

bool QVGalleryInfoViewController::setViewPath()
{
    QVNaviViewController::setViewPath();
    return true;
}


void QVGalleryInfoViewController::beginCrop() {}

void QVGalleryInfoViewController::endCrop() {}
