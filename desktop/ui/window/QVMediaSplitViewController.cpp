#include "QVMediaSplitViewController.h"

#include "OBLSingleton.h"

QVMediaSplitViewController::QVMediaSplitViewController() = default;

QVMediaSplitViewController::~QVMediaSplitViewController() = default;

std::shared_ptr<QVMediaSplitViewController> QVMediaSplitViewController::sharedQVMediaSplitViewController()
{
    return OBLSingleton<QVMediaSplitViewController>::instance();
}

void QVMediaSplitViewController::setCenterVC(std::shared_ptr<OBLViewController> page)
{
    m_centerVC = std::move(page);
}
