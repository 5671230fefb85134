#include "QVAppTitleViewController.h"

#include "OBLSingleton.h"
#include "QVMainViewController.h"
#include "QVOBLTitleViewController.h"
#include "QVViewPathMgr.h"

QVAppTitleViewController::QVAppTitleViewController() : DCSplitViewController(Vertical) {}

QVAppTitleViewController::~QVAppTitleViewController() = default;

std::shared_ptr<QVAppTitleViewController> QVAppTitleViewController::sharedQVAppTitleViewController()
{
    return OBLSingleton<QVAppTitleViewController>::instance();
}

std::shared_ptr<QVAppTitleViewController> QVAppTitleViewController::makeSingleton()
{
    return OBLViewController::make<QVAppTitleViewController>();
}

bool QVAppTitleViewController::setViewPath()
{
    if (QVViewPathMgr::sharedQVViewPathMgr()->currentViewPath().isNull())
        return false;
    if (!centerVC()) {
        const auto main = QVMainViewController::sharedQVMainViewController();
        main->setLeftOrTopVCOffset(64);
        setCenterVC(main);
    }
    if (!leftOrTopVC())
        setLeftOrTopVC(OBLViewController::make<QVOBLTitleViewController>());
    showHideLeftOrTopViewController(true, false);
    if (!leftOrTopVC()->setViewPath())
        return false;
    return centerVC()->setViewPath();
}
