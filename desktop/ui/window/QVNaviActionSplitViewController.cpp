#include "QVNaviActionSplitViewController.h"

#include "OBLSingleton.h"

QVNaviActionSplitViewController::QVNaviActionSplitViewController() : DCSplitViewController(Vertical) {}

QVNaviActionSplitViewController::~QVNaviActionSplitViewController() = default;

std::shared_ptr<QVNaviActionSplitViewController> QVNaviActionSplitViewController::sharedQVNaviActionSplitViewController()
{
    return OBLSingleton<QVNaviActionSplitViewController>::instance();
}

std::shared_ptr<QVNaviActionSplitViewController> QVNaviActionSplitViewController::makeSingleton()
{
    return OBLViewController::make<QVNaviActionSplitViewController>();
}
