#include "QVQuovaDetailViewController.h"

#include "QVMediaRightOrBottomViewController.h"
#include "QVQuovaPlayerViewController.h"

QVQuovaDetailViewController::QVQuovaDetailViewController() = default;

QVQuovaDetailViewController::~QVQuovaDetailViewController() = default;

void QVQuovaDetailViewController::loadContents(const QList<std::shared_ptr<PCGalleryContent>>& contents,
                                               qint64 index)
{
    m_movieArray = contents;
    m_movieIndex = index;
    m_quovaPlayVC = QVMediaRightOrBottomViewController::sharedQVMediaRightOrBottomViewController()->quovaPlayerVC();
}
