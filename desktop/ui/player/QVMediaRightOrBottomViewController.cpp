#include "QVMediaRightOrBottomViewController.h"

#include "OBLSingleton.h"
#include "QVMediaPlayerViewController.h"

QVMediaRightOrBottomViewController::QVMediaRightOrBottomViewController()
    : m_mediaPlayerVC(OBLViewController::make<QVMediaPlayerViewController>())
{
}

QVMediaRightOrBottomViewController::~QVMediaRightOrBottomViewController() = default;

std::shared_ptr<QVMediaRightOrBottomViewController>
QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController()
{
    return OBLSingleton<QVMediaRightOrBottomViewController>::instance();
}

bool QVMediaRightOrBottomViewController::setViewPath()
{
    return true;
}
