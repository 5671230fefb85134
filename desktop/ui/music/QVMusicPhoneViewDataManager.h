#pragma once
// The data of the phone's own music page: the phone's songs as last loaded.
// Shared; tests put a double in its place through its singleton.
#include <memory>

class QVMusicPhoneViewDataManager
{
public:
    virtual ~QVMusicPhoneViewDataManager();

    static std::shared_ptr<QVMusicPhoneViewDataManager> sharedQVMusicPhoneViewDataManager();

    // Drops the loaded songs, so that the page loads them from the phone again.
    virtual void reloadData();
};
