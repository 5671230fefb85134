#pragma once
// The data of the phone's own music page: the phone's songs as last loaded.
// Shared; tests put a double in its place through its singleton.
#include <QList>

#include <memory>
#include <mutex>

class DevicePlaylist;

class QVMusicPhoneViewDataManager
{
public:
    virtual ~QVMusicPhoneViewDataManager();

    static std::shared_ptr<QVMusicPhoneViewDataManager> sharedQVMusicPhoneViewDataManager();

    // Drops the loaded songs, so that the page loads them from the phone again.
    virtual void reloadData();

    // The phone's playlists as last loaded (none before the phone page has
    // read them). Any thread.
    virtual QList<std::shared_ptr<DevicePlaylist>> devicePlaylists() const;
    void setDevicePlaylists(QList<std::shared_ptr<DevicePlaylist>> playlists);

private:
    mutable std::mutex m_lock;
    QList<std::shared_ptr<DevicePlaylist>> m_devicePlaylists;
};
