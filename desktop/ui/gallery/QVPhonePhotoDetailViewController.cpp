#include "QVPhonePhotoDetailViewController.h"

#include "QVGalleryPhoneViewDataSource.h"

QVPhonePhotoDetailViewController::QVPhonePhotoDetailViewController(
    std::shared_ptr<QVGalleryPhoneViewDataSource> dataSource, QString contentUUID)
    : m_dataSource(std::move(dataSource)), m_contentUUID(std::move(contentUUID))
{
}

QVPhonePhotoDetailViewController::~QVPhonePhotoDetailViewController() = default;
