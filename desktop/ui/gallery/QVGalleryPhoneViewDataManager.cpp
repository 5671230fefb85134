#include "QVGalleryPhoneViewDataManager.h"

#include "OBLSingleton.h"
#include "PCLogControl.h"

QVGalleryPhoneViewDataManager::~QVGalleryPhoneViewDataManager() = default;

std::shared_ptr<QVGalleryPhoneViewDataManager> QVGalleryPhoneViewDataManager::sharedQVGalleryPhoneViewDataManager()
{
    return OBLSingleton<QVGalleryPhoneViewDataManager>::instance();
}

// Nothing is loaded until the phone page shows: the page reads the phone
// when it opens.
void QVGalleryPhoneViewDataManager::reloadData()
{
    PCLogControl::outputLog("QVGalleryPhoneViewDataManager reloadData");
}
