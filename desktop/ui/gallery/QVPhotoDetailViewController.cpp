#include "QVPhotoDetailViewController.h"

#include "QVCollectionViewDataSource.h"
#include "QVPVMediaContent.h"

QVPhotoDetailViewController::QVPhotoDetailViewController(std::shared_ptr<QVCollectionViewDataSource> dataSource,
                                                         std::shared_ptr<QVPVMediaContent> mediaContent)
    : m_dataSource(std::move(dataSource)), m_mediaContent(std::move(mediaContent))
{
}

QVPhotoDetailViewController::~QVPhotoDetailViewController() = default;

void QVPhotoDetailViewController::setEnableImageCrop(bool enable)
{
    if (m_enableImageCrop == enable)
        return;
    m_enableImageCrop = enable;
    emit isEnableImageCropChanged(enable);
}

void QVPhotoDetailViewController::setQUOVASaveFrameEnable(bool enable)
{
    if (m_quovaSaveFrameEnable == enable)
        return;
    m_quovaSaveFrameEnable = enable;
    emit isQUOVASaveFrameEnableChanged(enable);
}

void QVPhotoDetailViewController::setQUOVADeleteEnable(bool enable)
{
    if (m_quovaDeleteEnable == enable)
        return;
    m_quovaDeleteEnable = enable;
    emit isQUOVADeleteEnableChanged(enable);
}
