#pragma once
// The phone gallery's table data source, shared by the phone gallery page
// and the phone photo detail page that steps through its items.
#include <memory>

class QVGalleryPhoneViewDataSource
{
public:
    virtual ~QVGalleryPhoneViewDataSource();

    static std::shared_ptr<QVGalleryPhoneViewDataSource> sharedQVGalleryPhoneViewDataSource();
};
