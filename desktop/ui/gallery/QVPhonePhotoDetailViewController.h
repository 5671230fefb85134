#pragma once
// The detail page of one photo of the connected phone's gallery.
#include "OBLViewController.h"

#include <QString>

#include <memory>

class QVGalleryPhoneViewDataSource;

class QVPhonePhotoDetailViewController : public OBLViewController
{
    Q_OBJECT
public:
    QVPhonePhotoDetailViewController(std::shared_ptr<QVGalleryPhoneViewDataSource> dataSource, QString contentUUID);
    ~QVPhonePhotoDetailViewController() override;

    const std::shared_ptr<QVGalleryPhoneViewDataSource>& dataSource() const { return m_dataSource; }
    const QString& contentUUID() const { return m_contentUUID; }

private:
    const std::shared_ptr<QVGalleryPhoneViewDataSource> m_dataSource;
    const QString m_contentUUID;
};
