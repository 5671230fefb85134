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
public:
    QVPhotoDetailViewController(std::shared_ptr<QVCollectionViewDataSource> dataSource,
                                std::shared_ptr<QVPVMediaContent> mediaContent);
    ~QVPhotoDetailViewController() override;

    const std::shared_ptr<QVCollectionViewDataSource>& dataSource() const { return m_dataSource; }
    const std::shared_ptr<QVPVMediaContent>& mediaContent() const { return m_mediaContent; }
    // YES while the crop tool is active.
    bool isImageCropping() const { return m_imageCropping; }
    void setImageCropping(bool cropping) { m_imageCropping = cropping; }

private:
    const std::shared_ptr<QVCollectionViewDataSource> m_dataSource;
    const std::shared_ptr<QVPVMediaContent> m_mediaContent;
    bool m_imageCropping = false;
};
