#pragma once
// The detail page of one photo, burst or highlight video of an album or an
// event; the data source is the grid it was opened from.
#include "OBLViewController.h"

#include <memory>

class QVCollectionViewDataSource;
class QVPVMediaContent;

class QVPhotoDetailViewController : public OBLViewController
{
    Q_OBJECT
    // Observed by the action column's buttons.
    Q_PROPERTY(bool isEnableImageCrop READ isEnableImageCrop WRITE setEnableImageCrop NOTIFY isEnableImageCropChanged)
    Q_PROPERTY(bool isQUOVASaveFrameEnable READ isQUOVASaveFrameEnable WRITE setQUOVASaveFrameEnable NOTIFY
                   isQUOVASaveFrameEnableChanged)
    Q_PROPERTY(bool isQUOVADeleteEnable READ isQUOVADeleteEnable WRITE setQUOVADeleteEnable NOTIFY
                   isQUOVADeleteEnableChanged)
public:
    QVPhotoDetailViewController(std::shared_ptr<QVCollectionViewDataSource> dataSource,
                                std::shared_ptr<QVPVMediaContent> mediaContent);
    ~QVPhotoDetailViewController() override;

    const std::shared_ptr<QVCollectionViewDataSource>& dataSource() const { return m_dataSource; }
    const std::shared_ptr<QVPVMediaContent>& mediaContent() const { return m_mediaContent; }
    // YES while the crop tool is active.
    bool isImageCropping() const { return m_imageCropping; }
    void setImageCropping(bool cropping) { m_imageCropping = cropping; }

    bool isEnableImageCrop() const { return m_enableImageCrop; }
    void setEnableImageCrop(bool enable);
    bool isQUOVASaveFrameEnable() const { return m_quovaSaveFrameEnable; }
    void setQUOVASaveFrameEnable(bool enable);
    bool isQUOVADeleteEnable() const { return m_quovaDeleteEnable; }
    void setQUOVADeleteEnable(bool enable);

signals:
    void isEnableImageCropChanged(bool enable);
    void isQUOVASaveFrameEnableChanged(bool enable);
    void isQUOVADeleteEnableChanged(bool enable);

private:
    const std::shared_ptr<QVCollectionViewDataSource> m_dataSource;
    const std::shared_ptr<QVPVMediaContent> m_mediaContent;
    bool m_imageCropping = false;
    bool m_enableImageCrop = true;
    bool m_quovaSaveFrameEnable = false;
    bool m_quovaDeleteEnable = false;
};
