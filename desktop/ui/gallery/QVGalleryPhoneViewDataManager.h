#pragma once
// The data of the phone's own gallery page: the phone's albums as last loaded.
// Shared; tests put a double in its place through its singleton.
#include <memory>

class QVGalleryPhoneViewDataManager
{
public:
    virtual ~QVGalleryPhoneViewDataManager();

    static std::shared_ptr<QVGalleryPhoneViewDataManager> sharedQVGalleryPhoneViewDataManager();

    // Drops the loaded albums, so that the page loads them from the phone again.
    virtual void reloadData();
};
