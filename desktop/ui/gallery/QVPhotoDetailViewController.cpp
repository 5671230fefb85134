#include "QVPhotoDetailViewController.h"

#include "QVCollectionViewDataSource.h"
#include "QVPVMediaContent.h"

QVPhotoDetailViewController::QVPhotoDetailViewController(std::shared_ptr<QVCollectionViewDataSource> dataSource,
                                                         std::shared_ptr<QVPVMediaContent> mediaContent)
    : m_dataSource(std::move(dataSource)), m_mediaContent(std::move(mediaContent))
{
}

QVPhotoDetailViewController::~QVPhotoDetailViewController() = default;
