#include "QVMusicPhoneViewDataManager.h"

#include "OBLSingleton.h"
#include "PCLogControl.h"

QVMusicPhoneViewDataManager::~QVMusicPhoneViewDataManager() = default;

std::shared_ptr<QVMusicPhoneViewDataManager> QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()
{
    return OBLSingleton<QVMusicPhoneViewDataManager>::instance();
}

// Nothing is loaded until the phone page shows: the page reads the phone
// when it opens.
void QVMusicPhoneViewDataManager::reloadData()
{
    PCLogControl::outputLog("QVMusicPhoneViewDataManager reloadData");
}
