#include "QVGalleryPhoneViewDataSource.h"

#include "OBLSingleton.h"

QVGalleryPhoneViewDataSource::~QVGalleryPhoneViewDataSource() = default;

std::shared_ptr<QVGalleryPhoneViewDataSource> QVGalleryPhoneViewDataSource::sharedQVGalleryPhoneViewDataSource()
{
    return OBLSingleton<QVGalleryPhoneViewDataSource>::instance();
}
