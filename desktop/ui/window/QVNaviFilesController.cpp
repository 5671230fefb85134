#include "QVNaviFilesController.h"

QVNaviFilesController::QVNaviFilesController()
{
    setViewName(QStringLiteral("NaviFiles"));
    setShowSearch(false);
    initOutlineNodes();
}

bool QVNaviFilesController::setViewPath()
{
    QVNaviViewController::setViewPath();
    return true;
}

