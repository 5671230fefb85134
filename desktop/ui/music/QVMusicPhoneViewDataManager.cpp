#include "QVMusicPhoneViewDataManager.h"

#include "DevicePlaylist.h"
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

QList<std::shared_ptr<DevicePlaylist>> QVMusicPhoneViewDataManager::devicePlaylists() const
{
    const std::scoped_lock lock(m_lock);
    return m_devicePlaylists;
}

void QVMusicPhoneViewDataManager::setDevicePlaylists(QList<std::shared_ptr<DevicePlaylist>> playlists)
{
    const std::scoped_lock lock(m_lock);
    m_devicePlaylists = std::move(playlists);
}
