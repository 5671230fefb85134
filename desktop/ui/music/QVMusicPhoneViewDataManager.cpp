#include "QVMusicPhoneViewDataManager.h"

#include "DevicePlaylist.h"
#include "HubrixNotifications.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCDevice.h"
#include "PCDeviceAudio.h"
#include "PCDeviceMgr.h"
#include "PCLogControl.h"
#include "PCSyncDevice.h"

namespace {

PCDevicePtr availablePhoneDevice()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    return device && device->available() ? device : nullptr;
}

} // namespace

QVMusicPhoneViewDataManager::QVMusicPhoneViewDataManager()
    : m_loader(std::make_unique<OBLOperationQueue>(QStringLiteral("QVMusicPhoneViewDataManager")))
{
    m_loader->setMaxConcurrentOperationCount(1);
}

QVMusicPhoneViewDataManager::~QVMusicPhoneViewDataManager()
{
    if (m_reloadObserver)
        OBLNotificationCenter::defaultCenter()->removeObserver(m_reloadObserver);
    m_loader->cancelAllOperations();
    m_loader->waitUntilAllOperationsAreFinished();
}

std::shared_ptr<QVMusicPhoneViewDataManager> QVMusicPhoneViewDataManager::sharedQVMusicPhoneViewDataManager()
{
    return OBLSingleton<QVMusicPhoneViewDataManager>::instance();
}

std::shared_ptr<QVMusicPhoneViewDataManager> QVMusicPhoneViewDataManager::makeSingleton()
{
    auto manager = std::make_shared<QVMusicPhoneViewDataManager>();
    manager->m_reloadObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(QV_NOTIFICATION_PHONEVIEW_RELOADMUSIC),
        [weak = std::weak_ptr<QVMusicPhoneViewDataManager>(manager)](const OBLNotification&) {
            if (const auto self = weak.lock())
                self->reloadData();
        });
    return manager;
}

void QVMusicPhoneViewDataManager::invalidateData()
{
    const std::scoped_lock lock(m_lock);
    m_dataAvailable = false;
    m_deviceSongs.clear();
    m_devicePlaylists.clear();
}

void QVMusicPhoneViewDataManager::reloadData()
{
    PCLogControl::outputLog("PhoneViewDataManager reloadData");
    quint64 generation = 0;
    {
        const std::scoped_lock lock(m_lock);
        m_dataAvailable = false;
        m_deviceSongs.clear();
        m_devicePlaylists.clear();
        generation = ++m_generation;
    }
    m_loader->addOperation([self = weak_from_this(), generation] {
        std::optional<Songs> songs = _loadSongsFromDevice();
        std::optional<Playlists> playlists = _loadPlaylistFromDevice();
        OBLMainThread::async([self, generation, songs = songs.value_or(Songs()),
                              playlists = playlists.value_or(Playlists())] {
            const auto manager = self.lock();
            if (!manager)
                return;
            {
                const std::scoped_lock lock(manager->m_lock);
                // A later reload has invalidated what this one read.
                if (generation != manager->m_generation)
                    return;
                manager->m_deviceSongs = songs;
                manager->m_devicePlaylists = playlists;
                manager->m_dataAvailable = true;
            }
            PCLogControl::outputLog(
                "PhoneViewDataManager postNotificationName QV_NOTIFICATION_PHONEVIEW_MUSIC_DATA_UPDATED");
            OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(QV_NOTIFICATION_PHONEVIEW_MUSIC_DATA_UPDATED));
        });
    });
}

void QVMusicPhoneViewDataManager::waitForLoads()
{
    m_loader->waitUntilAllOperationsAreFinished();
}

bool QVMusicPhoneViewDataManager::dataAvailable() const
{
    const std::scoped_lock lock(m_lock);
    return m_dataAvailable;
}

QVMusicPhoneViewDataManager::Songs QVMusicPhoneViewDataManager::deviceSongs() const
{
    const std::scoped_lock lock(m_lock);
    return m_deviceSongs;
}

QVMusicPhoneViewDataManager::Playlists QVMusicPhoneViewDataManager::devicePlaylists() const
{
    const std::scoped_lock lock(m_lock);
    return m_devicePlaylists;
}

void QVMusicPhoneViewDataManager::setDevicePlaylists(Playlists playlists)
{
    const std::scoped_lock lock(m_lock);
    m_devicePlaylists = std::move(playlists);
}

std::optional<QVMusicPhoneViewDataManager::Songs> QVMusicPhoneViewDataManager::fetchAllSongs() const
{
    const std::scoped_lock lock(m_lock);
    if (!m_dataAvailable)
        return std::nullopt;
    return m_deviceSongs;
}

std::shared_ptr<DevicePlaylist> QVMusicPhoneViewDataManager::fetchPlaylistWithPlaylistID(
    const QString& playlistID, const QString& playlistName) const
{
    Playlists playlists;
    {
        const std::scoped_lock lock(m_lock);
        if (!m_dataAvailable)
            return nullptr;
        playlists = m_devicePlaylists;
    }
    // IDs are 64-bit and may be negative: compared as integers, never
    // narrowed.
    bool isNumber = false;
    const qint64 id = playlistID.trimmed().toLongLong(&isNumber);
    if (!isNumber)
        return nullptr;
    Playlists matches;
    for (const auto& playlist : playlists) {
        if (playlist && playlist->devicePlaylistID() == id)
            matches.append(playlist);
    }
    if (matches.size() < 2)
        return matches.value(0);
    for (const auto& playlist : matches) {
        if (playlist->playlistName() == playlistName)
            return playlist;
    }
    return nullptr;
}

std::optional<QVMusicPhoneViewDataManager::Songs> QVMusicPhoneViewDataManager::fetchSongsWithDevicePlaylistID(
    const QString& playlistID, const QString& playlistName) const
{
    if (!dataAvailable())
        return std::nullopt;
    const PCDevicePtr device = availablePhoneDevice();
    if (!device)
        return std::nullopt;
    const auto playlist = fetchPlaylistWithPlaylistID(playlistID, playlistName);
    if (!playlist)
        return std::nullopt;
    Songs songs;
    for (const auto& member : playlist->musics()) {
        if (!member)
            continue;
        if (auto song = device->getAudioByDevicePath(member->deviceMediaPath()))
            songs.append(std::move(song));
    }
    return songs;
}

std::shared_ptr<PCDeviceAudio> QVMusicPhoneViewDataManager::fetchSongWithDevicePath(const QString& devicePath) const
{
    const std::scoped_lock lock(m_lock);
    if (!m_dataAvailable)
        return nullptr;
    for (const auto& song : m_deviceSongs) {
        if (song && song->devicePath() == devicePath)
            return song;
    }
    return nullptr;
}

QVariantMap QVMusicPhoneViewDataManager::infoForSong(const PCDeviceAudio& song)
{
    return {{QStringLiteral("PC_Media_ID"), song.MediaID()},
            {QStringLiteral("PC_Media_Path"), song.devicePath()},
            {QStringLiteral("PC_Media_Duration"), song.deviceDuration()}};
}

std::optional<QVMusicPhoneViewDataManager::Songs> QVMusicPhoneViewDataManager::_loadSongsFromDevice()
{
    const PCDevicePtr device = availablePhoneDevice();
    if (!device) {
        PCLogControl::outputLog("PhoneViewDataManager _loadSongsFromDevice device not available");
        return std::nullopt;
    }
    return device->getDeviceAudios();
}

std::optional<QVMusicPhoneViewDataManager::Playlists> QVMusicPhoneViewDataManager::_loadPlaylistFromDevice()
{
    const PCDevicePtr device = availablePhoneDevice();
    if (!device) {
        PCLogControl::outputLog("PhoneViewDataManager _loadPlaylistFromDevice device not available");
        return std::nullopt;
    }
    return device->devicePlaylists(false);
}
