#include "QVMediaSplitViewController.h"

#include "OBLSingleton.h"

QVMediaSplitViewController::QVMediaSplitViewController() : DCSplitViewController(Vertical) {}

QVMediaSplitViewController::~QVMediaSplitViewController() = default;

std::shared_ptr<QVMediaSplitViewController> QVMediaSplitViewController::sharedQVMediaSplitViewController()
{
    return OBLSingleton<QVMediaSplitViewController>::instance();
}
