#include "QVNaviGalleryController.h"

QVNaviGalleryController::QVNaviGalleryController()
{
    setViewName(QStringLiteral("NaviGallery"));
    setShowSearch(true);
    initOutlineNodes();
}

bool QVNaviGalleryController::setViewPath()
{
    QVNaviViewController::setViewPath();
    return true;
}

