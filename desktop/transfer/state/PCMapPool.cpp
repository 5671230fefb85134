#include "PCMapPool.h"

#include "DevicePlaylist.h"
#include "HubrixNotifications.h"
#include "OBLEventMapPool.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCDatabaseOperation.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCLogControl.h"
#include "PCMapPoolTable.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <algorithm>

std::atomic<qint64> PCMapPoolLockHold::s_longest{0};

namespace {

const QString kMusicTrack = QStringLiteral("object.item.audioItem.musicTrack");
const QString kPhoto = QStringLiteral("object.item.imageItem.photo");
const QString kMovie = QStringLiteral("object.item.videoItem.movie");

// While a full pass runs on this thread: the library path of each media
// ID's first localDevice row, read once with the pass's path table, so
// that the status of each item needs no query of its own.
thread_local const QHash<QString, QString>* t_passLocalPaths = nullptr;

QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString phoneUUID(const PCSyncDevicePtr& phone)
{
    return phone ? phone->deviceUUID() : QString();
}

} // namespace

PCMapPool::PCMapPool()
    : m_musicTable(std::make_unique<Table<int>>())
    , m_galleryTable(std::make_unique<Table<int>>())
    , m_playlistTable(std::make_unique<Table<int>>())
    , m_localDeviceMediaTable(std::make_unique<Table<QString>>())
{
    m_playlistObserver = OBLNotificationCenter::defaultCenter()->addObserver(
        PCMediaDatabase::updatePlaylistStatusNotification, [this](const OBLNotification& notification) {
            if (const QString* playlistID = std::any_cast<QString>(&notification.object()))
                updatePlaylistStatusWithID(*playlistID);
        });
}

PCMapPool::~PCMapPool()
{
    OBLNotificationCenter::defaultCenter()->removeObserver(m_playlistObserver);
}

std::shared_ptr<PCMapPool> PCMapPool::sharedPCMapPool()
{
    return OBLSingleton<PCMapPool>::instance();
}

PCSyncDevicePtr PCMapPool::usablePhone(bool needsDatabase)
{
    PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone)
        return nullptr;
    const PCDevicePtr device = phone->device();
    if (!device || !device->available() || phone->deviceStorage().isEmpty())
        return nullptr;
    if (needsDatabase && !phone->deviceOperation()->deviceSyncDatabase())
        return nullptr;
    return phone;
}

qint64 PCMapPool::longestLockHoldNs()
{
    return PCMapPoolLockHold::s_longest.load();
}

void PCMapPool::resetLongestLockHold()
{
    PCMapPoolLockHold::s_longest.store(0);
}

// ---- readers

int PCMapPool::fetchStatus(const Table<int>& table, const QString& id) const
{
    if (id.isEmpty())
        return -2;
    const PCSyncDevicePtr phone = usablePhone();
    if (!phone)
        return -1;
    const QString uuid = phone->deviceUUID();
    const PCMapPoolLockHold hold(table.lock);
    const auto* entries = table.current(uuid);
    return entries ? entries->value(id, 0) : 0;
}

int PCMapPool::fetchMusicMapStatus(const QString& mediaID) const
{
    return fetchStatus(*m_musicTable, mediaID);
}

int PCMapPool::fetchGalleryMapStatus(const QString& mediaID) const
{
    return fetchStatus(*m_galleryTable, mediaID);
}

QList<int> PCMapPool::fetchGalleryMapStatuses(const QStringList& mediaIDs) const
{
    return fetchStatuses(*m_galleryTable, mediaIDs);
}

QList<int> PCMapPool::fetchMusicMapStatuses(const QStringList& mediaIDs) const
{
    return fetchStatuses(*m_musicTable, mediaIDs);
}

QList<int> PCMapPool::fetchStatuses(const Table<int>& table, const QStringList& mediaIDs) const
{
    // Holds short enough that a writer never waits long behind a reader.
    constexpr qsizetype idsPerHold = 256;
    QList<int> statuses;
    statuses.reserve(mediaIDs.size());
    const PCSyncDevicePtr phone = mediaIDs.isEmpty() ? nullptr : usablePhone();
    if (!phone) {
        for (const QString& id : mediaIDs)
            statuses.append(id.isEmpty() ? -2 : -1);
        return statuses;
    }
    const QString uuid = phone->deviceUUID();
    for (qsizetype first = 0; first < mediaIDs.size(); first += idsPerHold) {
        const qsizetype end = std::min(mediaIDs.size(), first + idsPerHold);
        const PCMapPoolLockHold hold(table.lock);
        const auto* entries = table.current(uuid);
        for (qsizetype index = first; index < end; ++index) {
            const QString& id = mediaIDs.at(index);
            statuses.append(id.isEmpty() ? -2 : entries ? entries->value(id, 0) : 0);
        }
    }
    return statuses;
}

int PCMapPool::fetchPlaylistMapStatus(const QString& playlistID) const
{
    return fetchStatus(*m_playlistTable, playlistID);
}

QString PCMapPool::fetchLocalDeviceMediaPath(const QString& mediaID) const
{
    const PCSyncDevicePtr phone = mediaID.isEmpty() ? nullptr : usablePhone();
    if (!phone)
        return {};
    const QString uuid = phone->deviceUUID();
    const PCMapPoolLockHold hold(m_localDeviceMediaTable->lock);
    const auto* entries = m_localDeviceMediaTable->current(uuid);
    return entries ? entries->value(mediaID) : QString();
}

QString PCMapPool::fetchLocalMediaPath(const QString& mediaID) const
{
    const PCSyncDevicePtr phone = mediaID.isEmpty() ? nullptr : usablePhone();
    if (!phone)
        return {};
    if (t_passLocalPaths)
        return t_passLocalPaths->value(mediaID);
    QString path;
    phone->deviceOperation()->deviceSyncDatabase()->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice where localFileID = ?"), {mediaID});
        if (rows && rows->next())
            path = rows->stringForColumn(QStringLiteral("localFilePath"));
    });
    return path;
}

bool PCMapPool::isMusicMapTableEmpty() const
{
    return m_musicTable->isEmpty();
}

bool PCMapPool::isGalleryMapTableEmpty() const
{
    return m_galleryTable->isEmpty();
}

bool PCMapPool::isPlaylistMapTableEmpty() const
{
    return m_playlistTable->isEmpty();
}

bool PCMapPool::isLocalDeviceMediaMapTableEmpty() const
{
    return m_localDeviceMediaTable->isEmpty();
}

// ---- the path mirror

void PCMapPool::updateLocalDeviceMediaPath(const QString& mediaID, const QString& deviceFilePath)
{
    if (mediaID.isEmpty() || deviceFilePath.isEmpty())
        return;
    const QString uuid = phoneUUID(usablePhone(false));
    m_localDeviceMediaTable->store(uuid, mediaID, deviceFilePath);
}

void PCMapPool::deleteLocalDeviceMediaPath(const QString& mediaID, const QString& deviceFilePath)
{
    const QString uuid = phoneUUID(usablePhone(false));
    if (!mediaID.isEmpty()) {
        m_localDeviceMediaTable->remove(uuid, mediaID);
        return;
    }
    if (deviceFilePath.isEmpty())
        return;
    const PCMapPoolLockHold hold(m_localDeviceMediaTable->lock);
    m_localDeviceMediaTable->write(uuid, [deviceFilePath](QHash<QString, QString>& table) {
        table.removeIf([&](const auto& entry) { return entry.value() == deviceFilePath; });
    });
}

void PCMapPool::loadLocalDeviceMediaTable()
{
    const PCSyncDevicePtr phone = usablePhone();
    if (!phone)
        return;
    const quint64 since = m_localDeviceMediaTable->beginBuild();
    QHash<QString, QString> table;
    phone->deviceOperation()->deviceSyncDatabase()->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice"));
        while (rows && rows->next()) {
            const QString path = rows->stringForColumn(QStringLiteral("deviceFilePath"));
            const QString id = rows->stringForColumn(QStringLiteral("localFileID"));
            if (!path.isNull() && !id.isNull())
                table.insert(id, path);
        }
    });
    m_localDeviceMediaTable->swap(std::move(table), phone->deviceUUID(), since);
}

// ---- the full pass

void PCMapPool::updateAllMediasMapStatus()
{
    const PCSyncDevicePtr phone = usablePhone();
    if (!phone)
        return;
    const QString uuid = phone->deviceUUID();
    PCLogControl::outputLog("check time point:-------------updateAllMediasMapStatus start----------------");

    // Every table starts building now, so that partial updates made while
    // the pass computes are replayed at the swaps.
    const quint64 pathsSince = m_localDeviceMediaTable->beginBuild();
    const quint64 gallerySince = m_galleryTable->beginBuild();
    const quint64 musicSince = m_musicTable->beginBuild();
    const quint64 playlistSince = m_playlistTable->beginBuild();

    // The paths first: the statuses below read them.
    QHash<QString, QString> paths;
    QHash<QString, QString> localPaths;
    phone->deviceOperation()->deviceSyncDatabase()->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice"));
        const int pathColumn = rows ? rows->columnIndexForName(QStringLiteral("deviceFilePath")) : -1;
        const int idColumn = rows ? rows->columnIndexForName(QStringLiteral("localFileID")) : -1;
        const int localColumn = rows ? rows->columnIndexForName(QStringLiteral("localFilePath")) : -1;
        while (rows && rows->next()) {
            const QString id = rows->stringForColumnIndex(idColumn);
            if (id.isNull())
                continue;
            if (!localPaths.contains(id))
                localPaths.insert(id, rows->stringForColumnIndex(localColumn));
            const QString path = rows->stringForColumnIndex(pathColumn);
            if (!path.isNull())
                paths.insert(id, path);
        }
    });
    m_localDeviceMediaTable->swap(std::move(paths), uuid, pathsSince);

    struct PassPaths
    {
        explicit PassPaths(const QHash<QString, QString>* paths) { t_passLocalPaths = paths; }
        ~PassPaths() { t_passLocalPaths = nullptr; }
    } passPaths(&localPaths);

    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto statusesOf = [&](const VLPredicate& predicate, int mapType, const char* countLog) {
        // Only the two fields a status needs: a whole record copy of every
        // item cost more than the statuses themselves.
        struct Item
        {
            QString id;
            QString path;
        };
        QList<Item> items;
        store->forEachMediaFileFields(
            predicate, {QStringLiteral("mediaID"), QStringLiteral("mediaPath")},
            [&](const PCMediaFields& fields) {
                items.append({fields.mediaID.value_or(QString()), fields.mediaPath.value_or(QString())});
                return true;
            },
            true);
        PCLogControl::outputLog(countLog, long(items.size()));
        QHash<QString, int> statuses;
        statuses.reserve(items.size());
        // The rows the statuses record are committed a batch at a time: one
        // commit per row made a first pass over a large library take
        // minutes. Each batch holds the database only briefly.
        const PCDeviceSyncDatabasePtr database = phone->deviceOperation()->deviceSyncDatabase();
        constexpr qsizetype kItemsPerCommit = 256;
        bool inTransaction = false;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i % kItemsPerCommit == 0) {
                if (inTransaction)
                    database->commit();
                inTransaction = database->beginTransaction();
            }
            const Item& item = items.at(i);
            const int status =
                PCDatabaseOperation::getMediaFileStatus(item.id, item.path, item.id, item.path, mapType);
            statuses.insert(item.id, status == -2 ? 0 : status);
        }
        if (inTransaction)
            database->commit();
        return statuses;
    };

    m_galleryTable->swap(statusesOf(VLPredicate::equal(QStringLiteral("mediaClass"), kPhoto) ||
                                        VLPredicate::equal(QStringLiteral("mediaClass"), kMovie),
                                    PCDatabaseOperation::mapTypeGallery, "updateAllMediasMapStatus galleryCount[%ld]"),
                         uuid, gallerySince);
    PCLogControl::outputLog("updateAllMediasMapStatus galleryCount end");

    m_musicTable->swap(statusesOf(VLPredicate::equal(QStringLiteral("mediaClass"), kMusicTrack),
                                  PCDatabaseOperation::mapTypeMusic, "updateAllMediasMapStatus musicCount[%ld]"),
                       uuid, musicSince);
    PCLogControl::outputLog("updateAllMediasMapStatus musicCount end");

    QHash<QString, int> playlists;
    for (const PCMusicPlaylist& playlist : PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylists())
        playlists.insert(playlist.playlistID(), getPlaylistMapStatus(playlist.playlistID()));
    m_playlistTable->swap(std::move(playlists), uuid, playlistSince);

    OBLEventMapPool::sharedOBLEventMapPool()->updateAllEventsMapStatus(phone);

    PCLogControl::outputLog("check time point:-------------updateAllMediasMapStatus end----------------");
    PCLogControl::outputLog("check time point:-------------updateAllMediasMapStatus refresh UI start----------------");
    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"), 3));
    center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"), 3));
    postOnMainThread(QStringLiteral("PC_NOTIFICATION_ALLMAPDIRTY"));
    PCLogControl::outputLog("check time point:-------------updateAllMediasMapStatus refresh UI end----------------");
}

// ---- the playlist rule

int PCMapPool::getPlaylistMapStatus(const QString& playlistID)
{
    const PCSyncDevicePtr phone = usablePhone();
    if (!phone)
        return -1;
    QString recordedName;
    bool recorded = false;
    phone->deviceOperation()->deviceSyncDatabase()->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("SELECT * FROM devicePlaylist WHERE id = ?"), {playlistID});
        if (rows && rows->next()) {
            recorded = true;
            recordedName = rows->stringForColumn(QStringLiteral("playlistName"));
        }
    });
    if (!recorded)
        return -1;

    int status = 0;
    const auto devicePlaylists = phone->device()->devicePlaylistsForMapping().value_or(DevicePlaylistList());
    // Only the phone playlists of the recorded name are weighed; the phone
    // is asked again after each, since weighing one reads the library and
    // the phone may have gone meanwhile. Asking after every other playlist
    // made a pass over all playlists cost the square of their number.
    for (const DevicePlaylistPtr& devicePlaylist : devicePlaylists) {
        if (!devicePlaylist || devicePlaylist->playlistName() != recordedName)
            continue;
        status = 1;
        for (const PCMusicPlaylistIDs& member :
             PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDsWithPlaylistID(playlistID)) {
            status = getMediaFileStatusInPlaylist(member.musicID(), devicePlaylist);
            if (status < 1)
                break;
        }
        PCLogControl::outputLog("getPlaylistMapStatus [%s] map:[%d]", qPrintable(devicePlaylist->playlistName()),
                                status);
        if (!usablePhone())
            return -1;
    }
    return usablePhone() ? status : -1;
}

int PCMapPool::getMediaFileStatusInPlaylist(const QString& mediaID, const DevicePlaylistPtr& devicePlaylist)
{
    if (mediaID.isEmpty())
        return -2;
    const PCSyncDevicePtr phone = usablePhone();
    if (!phone)
        return -1;
    const QString playlistName = devicePlaylist ? devicePlaylist->playlistName() : QString();
    const PCMediaFilePtr song = PCMapPool::mediaFromCollection(mediaID, 0);
    if (!song) {
        PCLogControl::outputLog("getMediaFileStatusInPlaylist:Cannot map with file id [%s] in playlist %s",
                                qPrintable(mediaID), qPrintable(playlistName));
        return 0;
    }
    const QString songPath = song->mediaPath().value_or(QString());
    const int pooled = fetchMusicMapStatus(mediaID);
    if (pooled < 1) {
        PCLogControl::outputLog("getMediaFileStatusInPlaylist:Cannot map %s in playlist %s", qPrintable(songPath),
                                qPrintable(playlistName));
        return pooled;
    }
    // The phone copy may carry another name than the library file.
    QString name = lastComponent(songPath);
    phone->deviceOperation()->deviceSyncDatabase()->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(
            QStringLiteral("SELECT deviceFilePath FROM localDevice WHERE (localFileID = ? AND fileGroup = ?)"),
            {mediaID, QStringLiteral("")});
        if (rows && rows->next())
            name = lastComponent(rows->stringForColumn(QStringLiteral("deviceFilePath")));
    });
    const QString key = PCMediaFile::pathKey(name);
    const qint64 size = song->mediaSize().value_or(0);
    if (devicePlaylist) {
        for (const PCDeviceMusicPtr& music : devicePlaylist->musics()) {
            if (music && qint64(music->size()) == size &&
                PCMediaFile::pathKey(lastComponent(music->deviceMediaPath())) == key) {
                PCLogControl::outputLog("getMediaFileStatusInPlaylist:Mapped %s in playlist %s", qPrintable(songPath),
                                        qPrintable(playlistName));
                return 1;
            }
        }
    }
    PCLogControl::outputLog("getMediaFileStatusInPlaylist:Cannot map with file id [%s] in playlist %s",
                            qPrintable(mediaID), qPrintable(playlistName));
    return 0;
}

// ---- clearing and posting

void PCMapPool::clear()
{
    const auto center = OBLNotificationCenter::defaultCenter();
    bool anyStatusTable = false;
    if (m_musicTable->drop()) {
        anyStatusTable = true;
        center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"), 3));
    }
    if (m_galleryTable->drop()) {
        anyStatusTable = true;
        center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_GALLERYDIRTY"), 3));
    }
    if (m_playlistTable->drop()) {
        anyStatusTable = true;
        center->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"), 3));
    }
    m_localDeviceMediaTable->drop();
    if (anyStatusTable)
        postOnMainThread(QStringLiteral("PC_NOTIFICATION_ALLMAPDIRTY"));
}

void PCMapPool::postNotification(const QString& notification, const std::any& updateObjects)
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(notification, updateObjects));
}

void PCMapPool::postOnMainThread(const QString& notification, const std::any& updateObjects)
{
    if (OBLMainThread::isMainThread()) {
        postNotification(notification, updateObjects);
        return;
    }
    // Held by the queued call: the pool may be replaced (tests) meanwhile.
    OBLMainThread::async([notification, updateObjects] {
        OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(notification, updateObjects));
    });
}

bool PCPartialMapChange::holdsItems(const std::any& object)
{
    if (const auto* changes = std::any_cast<PCPartialMapChange>(&object))
        return !changes->updateArray.isEmpty() || !changes->relatedUpdateArray.isEmpty();
    if (const auto* map = std::any_cast<QVariantMap>(&object))
        return !map->isEmpty();
    return false;
}
