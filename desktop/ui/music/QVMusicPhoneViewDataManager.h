#pragma once
// The connected phone's songs and playlists as last loaded: one cache for
// the whole process, read by the phone's music page, the music tree, the
// song actions and the phone-view removal task. A reload reads the phone on
// a queue of its own and publishes on the main thread with
// QV_NOTIFICATION_PHONEVIEW_MUSIC_DATA_UPDATED; until then every lookup
// answers nothing. Tests put a double in its place through its singleton.
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

class DevicePlaylist;
class OBLOperationQueue;
class PCDeviceAudio;

class QVMusicPhoneViewDataManager : public std::enable_shared_from_this<QVMusicPhoneViewDataManager>
{
public:
    using Songs = QList<std::shared_ptr<PCDeviceAudio>>;
    using Playlists = QList<std::shared_ptr<DevicePlaylist>>;

    QVMusicPhoneViewDataManager();
    virtual ~QVMusicPhoneViewDataManager();
    QVMusicPhoneViewDataManager(const QVMusicPhoneViewDataManager&) = delete;
    QVMusicPhoneViewDataManager& operator=(const QVMusicPhoneViewDataManager&) = delete;

    static std::shared_ptr<QVMusicPhoneViewDataManager> sharedQVMusicPhoneViewDataManager();
    // The shared one also reloads on QV_NOTIFICATION_PHONEVIEW_RELOADMUSIC.
    static std::shared_ptr<QVMusicPhoneViewDataManager> makeSingleton();

    // Invalidates, then loads the songs and playlists in the background;
    // only the latest reload publishes (an earlier one still under way when
    // another starts is dropped).
    virtual void reloadData();
    void invalidateData();
    // Waits until the loads queued so far have run (their publications are
    // queued on the main thread by then).
    void waitForLoads();

    bool dataAvailable() const;
    // Empty before a load has finished. Any thread.
    Songs deviceSongs() const;
    // The phone's playlists as last loaded (none before a load). Any thread.
    virtual Playlists devicePlaylists() const;
    void setDevicePlaylists(Playlists playlists);

    std::optional<Songs> fetchAllSongs() const;
    // A playlist by its ID as text (64-bit; an ID that is no integer finds
    // nothing). Two playlists of one ID are told apart by their name.
    std::shared_ptr<DevicePlaylist> fetchPlaylistWithPlaylistID(const QString& playlistID,
                                                                const QString& playlistName) const;
    // Its songs in playlist order, each looked up on the current phone;
    // nothing without the playlist or a usable phone.
    std::optional<Songs> fetchSongsWithDevicePlaylistID(const QString& playlistID, const QString& playlistName) const;
    std::shared_ptr<PCDeviceAudio> fetchSongWithDevicePath(const QString& devicePath) const;
    // "PC_Media_ID", "PC_Media_Path", "PC_Media_Duration".
    static QVariantMap infoForSong(const PCDeviceAudio& song);

    // What a reload reads from the current phone; nothing when it is not
    // available.
    static std::optional<Songs> _loadSongsFromDevice();
    static std::optional<Playlists> _loadPlaylistFromDevice();

private:
    mutable std::mutex m_lock;
    bool m_dataAvailable = false;
    Songs m_deviceSongs;
    Playlists m_devicePlaylists;
    quint64 m_generation = 0;
    std::unique_ptr<OBLOperationQueue> m_loader;
    quint64 m_reloadObserver = 0;
};
