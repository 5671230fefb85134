#pragma once
// The on-phone state pool: for the phone connected now, which library songs,
// photos, videos and playlists are on it (map status 1 on the phone, 0 not,
// -1 no usable phone or a playlist never sent, -2 not judgeable) and the
// phone path of each library file recorded in its sync database. Nothing is
// kept on disk: a full pass after each mount builds the tables, partial
// updates keep them current, clear() drops them.
//
// Locks: one recursive lock per table, a leaf. It is held only to read or
// store entries, never while a status is computed, a database is queried,
// the user is asked or a notification is posted. Statuses are computed
// first; a sync database's lock may be held by the caller (its blocks call
// the pool), which is the allowed order.
//
// Each table remembers the phone it was built for: while another phone is
// the current one, readers answer as before the first pass and writes are
// dropped. Writes made while a full pass builds a table are replayed onto
// the new table at its swap, so that a partial update is not lost.
#include "PCSyncDevice.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

class DevicePlaylist;
class PCDeviceSyncDatabase;
class PCGalleryContent;
class PCMediaFile;
class PCMusicContent;
class PCPlaylist;
class PCUpdateMedia;

// One item handed to the pool: a library record, a gallery page item or a
// music page song.
using PCMapItem =
    std::variant<std::shared_ptr<PCMediaFile>, std::shared_ptr<PCGalleryContent>, std::shared_ptr<PCMusicContent>>;

// The object of PC_NOTIFICATION_PARTIALMAPDIRTY: the items the caller handed
// in, unchanged, and the related items whose status was stored.
struct PCPartialMapChange
{
    QList<PCMapItem> updateArray;
    QList<PCMapItem> relatedUpdateArray;

    // Whether a partial map-dirty notification's object names anything: the
    // on-phone pool's record with items, or the event pool's dictionary.
    static bool holdsItems(const std::any& object);
};
Q_DECLARE_METATYPE(PCMapItem)

class PCMapPool
{
public:
    PCMapPool();
    ~PCMapPool();
    PCMapPool(const PCMapPool&) = delete;
    PCMapPool& operator=(const PCMapPool&) = delete;

    // Made on first use; observes the media database's playlist changes for
    // the rest of its life.
    static std::shared_ptr<PCMapPool> sharedPCMapPool();

    // The current phone when it is usable: available, with a storage in use
    // and, when needsDatabase, a sync database. Null otherwise.
    static PCSyncDevicePtr usablePhone(bool needsDatabase = true);

    // The full pass: all four tables from the sync database, the library and
    // the phone; then the dirty notifications. Nothing without a usable phone.
    void updateAllMediasMapStatus();
    // Computed now: -1 without a usable phone or a record of the playlist
    // having been sent, else 1 when the last phone playlist of its recorded
    // name holds every member, 0 otherwise.
    int getPlaylistMapStatus(const QString& playlistID);
    int getMediaFileStatusInPlaylist(const QString& mediaID, const std::shared_ptr<DevicePlaylist>& devicePlaylist);

    // Pooled statuses: -2 without an ID, -1 without a usable phone, 0 for an
    // unknown ID or before the first pass.
    int fetchMusicMapStatus(const QString& mediaID) const;
    int fetchGalleryMapStatus(const QString& mediaID) const;
    int fetchPlaylistMapStatus(const QString& playlistID) const;
    // The gallery (music) statuses of many IDs, in their order, as
    // fetchGalleryMapStatus (fetchMusicMapStatus) gives each: the phone is
    // looked up once and the table held once per few hundred IDs, not once
    // per ID.
    QList<int> fetchGalleryMapStatuses(const QStringList& mediaIDs) const;
    QList<int> fetchMusicMapStatuses(const QStringList& mediaIDs) const;
    // The pooled phone path of a media ID; null without an ID, a usable
    // phone, a table or an entry.
    QString fetchLocalDeviceMediaPath(const QString& mediaID) const;
    // The library path of the phone's localDevice row of the ID (read from
    // the sync database, not the pool).
    QString fetchLocalMediaPath(const QString& mediaID) const;

    bool isMusicMapTableEmpty() const;
    bool isGalleryMapTableEmpty() const;
    bool isPlaylistMapTableEmpty() const;
    bool isLocalDeviceMediaMapTableEmpty() const;

    // The path mirror, called by the sync database's localDevice writers.
    // Dropped while the table is absent; neither notifies.
    void updateLocalDeviceMediaPath(const QString& mediaID, const QString& deviceFilePath);
    // By ID, or (without an ID) every entry of exactly that path.
    void deleteLocalDeviceMediaPath(const QString& mediaID, const QString& deviceFilePath);
    // The path table alone from the phone's localDevice rows (the first step
    // of the full pass).
    void loadLocalDeviceMediaTable();

    // Drops every table; posts for each status table that existed.
    void clear();
    // Posts the named notification with updateObjects as its object.
    void postNotification(const QString& notification, const std::any& updateObjects = {});

    // Partial updates of songs, photos and videos.
    void updateMediaMapStatus(const QString& mediaID);
    void updateGalleryMapStatus(const QString& mediaID);
    // Items of one kind (that of the first); with updateRelationMedia also
    // the library's duplicates of each (same kind, size and file name).
    void updateMediasMapStatus(const QList<PCMapItem>& items, bool updateRelationMedia);
    // After a playlist was sent: every song's status is stored, changed or
    // not, and the change is always announced.
    void updateMusicStatusInPlaylist(const QList<PCMapItem>& items, bool updateRelationMedia);
    // Change records of a synchronisation or a library removal.
    void updateMediasMapStatus(const QList<std::shared_ptr<PCUpdateMedia>>& updated,
                               const QList<std::shared_ptr<PCUpdateMedia>>& added,
                               const QList<std::shared_ptr<PCUpdateMedia>>& removed);
    // Photos and videos whose phone file is gone become 0; YES when any did.
    bool fetchGalleryRemoveInDevice();

    // Partial updates of playlists.
    void updatePlaylistStatusWithID(const QString& playlistID);
    void updatePlaylistStatusWithName(const QString& playlistName);
    void updatePlaylistStatus(const QStringList& hostPlaylistIDs);
    void updatePlaylistStatus(const QList<std::shared_ptr<DevicePlaylist>>& playlists);
    void updatePlaylistStatus(const QList<std::shared_ptr<PCPlaylist>>& playlists);
    void removePlaylistStatusWithID(const QString& playlistID);
    // Library songs or music page songs.
    void updatePlaylistStatusWithMusics(const QList<PCMapItem>& songs);

    // The library's cached item of that ID (collection type 0 songs, 1
    // photos and videos), and dropping a type's cache: for the sources that
    // also see the device framework, whose names clash with the cache's.
    static std::shared_ptr<PCMediaFile> mediaFromCollection(const QString& mediaID, int collectionType);
    static void clearMediaCollection(int collectionType);

    // Tests: the longest time (ns) any table lock was held since the last reset.
    static qint64 longestLockHoldNs();
    static void resetLongestLockHold();

    template<class V>
    struct Table;

private:
    struct MissingItem;
    void updateItems(const QList<PCMapItem>& items, bool updateRelationMedia, bool inPlaylist);
    void askAndRemoveMissing(const QList<MissingItem>& missing);
    void postOnMainThread(const QString& notification, const std::any& updateObjects = {});
    int fetchStatus(const Table<int>& table, const QString& id) const;
    QList<int> fetchStatuses(const Table<int>& table, const QStringList& ids) const;

    std::unique_ptr<Table<int>> m_musicTable;
    std::unique_ptr<Table<int>> m_galleryTable;
    std::unique_ptr<Table<int>> m_playlistTable;
    std::unique_ptr<Table<QString>> m_localDeviceMediaTable;
    quint64 m_playlistObserver = 0;
};
