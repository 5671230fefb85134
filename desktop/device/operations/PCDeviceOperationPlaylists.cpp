// Playlists between the library and a phone: the playlist-only
// synchronisation, the two-way pass of a full synchronisation, the
// per-phone bookkeeping in the sync database and the playlist callbacks of
// the device framework.
#include "PCDeviceOperation.h"

#include "Basilo.h"
#include "DCCommonUtility.h"
#include "DCError.h"
#include "HubrixNotifications.h"
#include "OBLClock.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCCoreDataMgr.h"
#include "PCDevice.h"
#include "PCDeviceImport.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaDatabase.h"
#include "PCSyncDevice.h"
#include "PCSyncDeviceRecord.h"
#include "PCUpdateMedia.h"
#include "QVMessageBox.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

using namespace PCDeviceImport;

namespace {

QString playlistText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

std::shared_ptr<PCDeviceSyncDatabase> playlistDatabaseOf(const PCDeviceOperation& operation)
{
    if (auto database = operation.deviceSyncDatabase())
        return database;
    const PCSyncDevice* phone = operation.syncDevice();
    return phone ? PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone->deviceUUID()) : nullptr;
}

void storePlaylistError(const QVariant& userData, const OBLError& error)
{
    if (const auto record = runRecord(userData))
        record->setError(error);
}

// One devicePlaylist row, read before the framework is asked anything, so
// that no rows hold the database while it calls back.
struct PlaylistRow
{
    QString id;
    QString playlistName;
    double playlistModificationDate = 0;
    double playlistSyncDate = 0;
    qint32 playlistState = 0;
    qint64 devicePlaylistID = 0;
};

PlaylistRow playlistRowOf(VLResultSet& rows)
{
    PlaylistRow row;
    row.id = rows.stringForColumn(QStringLiteral("id"));
    row.playlistName = rows.stringForColumn(QStringLiteral("playlistName"));
    row.playlistModificationDate = rows.doubleForColumn(QStringLiteral("playlistModificationDate"));
    row.playlistSyncDate = rows.doubleForColumn(QStringLiteral("playlistSyncDate"));
    row.playlistState = rows.intForColumn(QStringLiteral("playlistState"));
    row.devicePlaylistID = rows.longLongIntForColumn(QStringLiteral("devicePlaylistID"));
    return row;
}

std::optional<PlaylistRow> playlistRowWithID(PCDeviceSyncDatabase& database, const QString& id)
{
    auto rows = database.executeQuery(QStringLiteral("SELECT * FROM devicePlaylist WHERE id = ?"), {id});
    if (rows && rows->next())
        return playlistRowOf(*rows.operator->());
    return std::nullopt;
}

// The library members recorded for the phone.
QList<PCDeviceMusicPtr> recordedMembers(PCDeviceSyncDatabase& database, const QString& playlistID, bool typed)
{
    QList<PCDeviceMusicPtr> musics;
    auto rows =
        database.executeQuery(QStringLiteral("SELECT * FROM devicePlaylistIDs WHERE playlistID = ?"), {playlistID});
    while (rows && rows->next()) {
        auto music = std::make_shared<PCDeviceMusic>();
        music->setMediaID(rows->stringForColumn(QStringLiteral("musicID")));
        if (typed)
            music->setType(1);
        musics.append(music);
    }
    return musics;
}

// The phone members as recorded at the last synchronisation.
QList<PCDeviceMusicPtr> recordedPhoneMembers(PCDeviceSyncDatabase& database, const QString& playlistID)
{
    QList<PCDeviceMusicPtr> musics;
    auto rows =
        database.executeQuery(QStringLiteral("SELECT * FROM deviceMapPlaylist WHERE playlistID = ?"), {playlistID});
    while (rows && rows->next()) {
        auto music = std::make_shared<PCDeviceMusic>();
        music->setMediaID(rows->stringForColumn(QStringLiteral("id")));
        music->setMusicID(rows->longLongIntForColumn(QStringLiteral("musicID")));
        music->setDeviceMediaPath(rows->stringForColumn(QStringLiteral("deviceMediaPath")));
        music->setSize(quint64(rows->longLongIntForColumn(QStringLiteral("deviceMediaSize"))));
        music->setDeviceMediaModifiedDate(dateOf(rows->doubleForColumn(QStringLiteral("deviceModificationDate"))));
        musics.append(music);
    }
    return musics;
}

void writePhoneMembers(PCDeviceSyncDatabase& database, const QString& playlistID, const QList<PCDeviceMusicPtr>& musics,
                       bool idFromSong)
{
    database.executeUpdate(QStringLiteral("DELETE FROM deviceMapPlaylist WHERE playlistID = ?"), {playlistID});
    for (const PCDeviceMusicPtr& music : musics) {
        if (!music)
            continue;
        QString id;
        if (idFromSong) {
            if (music->mediaID().isEmpty())
                music->setMediaID(DCCommonUtility::createUUID());
            id = music->mediaID();
        } else {
            id = DCCommonUtility::createUUID();
        }
        database.executeUpdate(QStringLiteral("INSERT INTO deviceMapPlaylist (id,playlistID,musicID,deviceMediaPath,"
                                              "deviceModificationDate,deviceMediaSize) VALUES(?,?,?,?,?,?)"),
                               {id, playlistID, music->musicID(), music->deviceMediaPath(),
                                seconds(music->deviceMediaModifiedDate()), qint64(music->size())});
    }
}

// The song joins the library playlist in every phone's record of it.
void addToPlaylistEverywhere(const QString& mediaID, const QString& playlistID)
{
    for (const auto& database : PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray()) {
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            db.addMusicToPlaylist(mediaID, playlistID);
            db.updatePlaylistModifyDate(playlistID);
        });
    }
}

void showPlaylistSyncFailure(const OBLError& error)
{
    QString message;
    if (error.domain() == QLatin1String("DCDomain"))
        message = playlistText("SYNC_FAILED").replace(QLatin1String("%@"), QStringLiteral("[%1]").arg(error.code()));
    else if (error.code() == 640)
        message = playlistText("DEVICE_NO_SPACE");
    else
        message = error.localizedDescription();
    QVMessageBox::sharedQVMessageBox()->messageBox(playlistText("Unabletosync"), 1, message,
                                                   QStringLiteral("Unabletosync"));
}

} // namespace

// Playlist-only synchronisation.

void PCDeviceOperation::syncPlaylist(const QStringList& playlistIDs)
{
    if (isSyncing()) {
        QVMessageBox::sharedQVMessageBox()->messageBox(playlistText("DEVICE_SYNING_TITLE"), 1,
                                                       playlistText("DEVICE_IS_BUSING"),
                                                       QStringLiteral("DEVICE_SYNING_TITLE"));
        return;
    }
    setStopSyncing(false);
    setIsSyncing(true);
    if (!deviceSyncDatabase() && m_syncDevice)
        setDeviceSyncDatabase(PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(m_syncDevice->deviceUUID()));
    if (m_syncDevice) {
        m_syncDevice->setDeviceState(5);
        refreshDeviceDesc(*m_syncDevice);
    }
    createMusicSyncPath();
    m_syncedMedia->clear();
    startOwnedThread([this, playlistIDs] { syncDevicePlaylistThread(playlistIDs); });
}

void PCDeviceOperation::syncDevicePlaylistThread(const QStringList& playlistIDs)
{
    auto record = std::make_shared<PCSyncDeviceRecord>();
    if (m_syncDevice) {
        record->setDeviceUUID(m_syncDevice->deviceUUID());
        record->setDeviceName(m_syncDevice->deviceName());
    }
    syncDevicePlaylist(playlistIDs, record, 1);
    const std::weak_ptr<PCDeviceOperation> weak = weak_from_this();
    OBLMainThread::async([weak, record] {
        if (const auto operation = weak.lock())
            operation->syncPlaylistFinished(record);
    });
    pauseFor(0.01);
    endRunUnderLock();
}

void PCDeviceOperation::syncPlaylistFinished(const PCSyncDeviceRecordPtr& record)
{
    if (m_syncDevice)
        m_syncDevice->updateDeviceStorage();
    PCDeviceOperationDelegate* const target = delegate();
    const OBLError& error = record->error();
    if (!isErrorSet(error) || (error.domain() == QLatin1String("DCDomain") && error.code() == 1)) {
        if (target)
            target->syncFinished(record);
        return;
    }
    showPlaylistSyncFailure(error);
    if (target)
        target->syncFailed(record);
}

// Requests to the framework.

bool PCDeviceOperation::syncDevicePlaylist(const QStringList& playlistIDs, const PCSyncDeviceRecordPtr& record,
                                           qint32 syncOption)
{
    const auto database = playlistDatabaseOf(*this);
    if (!database || !m_syncDevice)
        return true;
    for (const QString& id : playlistIDs) {
        std::optional<PlaylistRow> row;
        QList<PCDeviceMusicPtr> musics;
        QList<PCDeviceMusicPtr> deviceMusics;
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            row = playlistRowWithID(db, id);
            if (!row)
                return;
            musics = recordedMembers(db, id, false);
            deviceMusics = recordedPhoneMembers(db, id);
        });
        if (!row)
            continue;
        auto playlist = std::make_shared<PCPlaylist>();
        playlist->setIsDeleted(false);
        playlist->setHostPlaylistID(row->id);
        playlist->setDevicePlaylistID(row->devicePlaylistID);
        playlist->setLastSyncedDate(dateOf(row->playlistSyncDate));
        playlist->setPlaylistName(row->playlistName);
        playlist->setHostLastModifiedDate(dateOf(row->playlistModificationDate));
        playlist->setMusics(musics);
        playlist->setDeviceMusics(deviceMusics);
        if (const PCDevicePtr device = m_syncDevice->device())
            device->syncPlaylist(playlist, m_syncDevice->deviceStorage(), syncOption != 0 ? 2 : 1, false, this,
                                 userDataOf(record));
    }
    return true;
}

bool PCDeviceOperation::deleteDevicePlaylist(const QStringList& playlistIDs, const PCSyncDeviceRecordPtr& record)
{
    const auto database = playlistDatabaseOf(*this);
    if (!database || !m_syncDevice)
        return true;
    for (const QString& id : playlistIDs) {
        if (stopSyncing())
            return true;
        std::optional<PlaylistRow> row;
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) { row = playlistRowWithID(db, id); });
        if (!row)
            continue;
        auto playlist = std::make_shared<PCPlaylist>();
        playlist->setIsDeleted(true);
        playlist->setHostPlaylistID(row->id);
        playlist->setDevicePlaylistID(row->devicePlaylistID);
        playlist->setLastSyncedDate(dateOf(row->playlistSyncDate));
        playlist->setPlaylistName(row->playlistName);
        playlist->setHostLastModifiedDate(dateOf(row->playlistModificationDate));
        if (const PCDevicePtr device = m_syncDevice->device())
            device->syncPlaylist(playlist, m_syncDevice->deviceStorage(), 2, false, this, userDataOf(record));
    }
    return true;
}

// The two-way pass of a full synchronisation.

bool PCDeviceOperation::syncDevicePlaylist_2(const QStringList& selected, const PCSyncDeviceRecordPtr& record,
                                             qint32 syncOption)
{
    const auto database = playlistDatabaseOf(*this);
    PCDevicePtr device;
    const auto unavailable = [&] {
        device = m_syncDevice ? m_syncDevice->device() : nullptr;
        if (device && device->available())
            return false;
        PCLogControl::outputLog("device is unavailable now.");
        return true;
    };
    if (!database || unavailable())
        return false;
    const QDateTime epoch = dateOf(0);
    const int policy = syncOption != 0 ? 2 : 1;
    const QString storage = m_syncDevice->deviceStorage();
    const QVariant userData = userDataOf(record);

    const DevicePlaylistList phonePlaylists = device->devicePlaylists(true).value_or(DevicePlaylistList());
    // By name, in the phone's order: a name may be on several phone playlists.
    QHash<QString, QList<DevicePlaylistPtr>> phoneByName;
    for (const DevicePlaylistPtr& phonePlaylist : phonePlaylists) {
        if (phonePlaylist)
            phoneByName[phonePlaylist->playlistName()].append(phonePlaylist);
    }
    QSet<QString> dealtWith;
    QList<PlaylistRow> rows;
    {
        auto result = database->executeQuery(QStringLiteral("SELECT * FROM devicePlaylist"));
        while (result && result->next())
            rows.append(playlistRowOf(*result.operator->()));
    }

    for (const PlaylistRow& row : rows) {
        if (stopSyncing())
            break;
        if (dateOf(row.playlistSyncDate) == epoch) {
            for (const QString& id : selected) {
                if (stopSyncing())
                    break;
                if (id != row.id)
                    continue;
                if (unavailable())
                    return false;
                bool handled = false;
                for (const DevicePlaylistPtr& phonePlaylist : phoneByName.value(row.playlistName)) {
                    if (stopSyncing())
                        break;
                    QList<PCDeviceMusicPtr> musics;
                    database->executeSqlIngBlock(
                        [&](PCDeviceSyncDatabase& db) { musics = recordedMembers(db, row.id, true); });
                    auto playlist = std::make_shared<PCPlaylist>();
                    playlist->setIsDeleted(false);
                    playlist->setHostPlaylistID(row.id);
                    playlist->setDevicePlaylistID(phonePlaylist->devicePlaylistID());
                    playlist->setLastSyncedDate(epoch);
                    playlist->setPlaylistName(row.playlistName);
                    playlist->setHostLastModifiedDate(dateOf(row.playlistModificationDate));
                    playlist->setMusics(musics);
                    if (unavailable())
                        return false;
                    device->syncPlaylist(playlist, storage, policy, false, this, userData);
                    handled = true;
                    if (unavailable())
                        return false;
                }
                if (!handled) {
                    PCLogControl::outputLog("send new playlist: %s", qPrintable(row.playlistName));
                    syncDevicePlaylist(QStringList{row.id}, record, syncOption);
                    if (unavailable())
                        return false;
                }
            }
            continue;
        }
        if (unavailable())
            return false;
        const QList<DevicePlaylistPtr> sameName = phoneByName.value(row.playlistName);
        if (!sameName.isEmpty() && row.playlistState == 0) {
            dealtWith.insert(row.playlistName);
            deleteDevicePlaylist(QStringList{row.id}, record);
        } else if (!sameName.isEmpty() && selected.contains(row.id)) {
            PCLogControl::outputLog("sync playlist: %s", qPrintable(row.playlistName));
            if (unavailable())
                return false;
            syncDevicePlaylist(QStringList{row.id}, record, syncOption);
            if (unavailable())
                return false;
        } else if (!sameName.isEmpty()) {
            dealtWith.insert(row.playlistName);
            PCLogControl::outputLog("delete deselected playlist on the phone: %s", qPrintable(row.playlistName));
            if (unavailable())
                return false;
            deleteDevicePlaylist(QStringList{row.id}, record);
            if (unavailable())
                return false;
        } else {
            PCLogControl::outputLog("playlist removed on the phone, remove it in the library: %s",
                                    qPrintable(row.playlistName));
            m_isPlaylistUpdated.store(true);
            database->beginTransaction();
            database->executeUpdate(QStringLiteral("DELETE FROM devicePlaylist WHERE id = ?"), {row.id});
            database->executeUpdate(QStringLiteral("DELETE FROM devicePlaylistIDs WHERE playlistID = ?"), {row.id});
            database->executeUpdate(QStringLiteral("DELETE FROM deviceMapPlaylist WHERE playlistID = ?"), {row.id});
            database->commit();
            const auto media = PCMediaDatabase::sharedPCMediaDatabase();
            media->removeMusicPlaylistIDsWithPlaylistID(row.id);
            media->removeMusicPlaylistWithID(row.id);
            PCMapPool::sharedPCMapPool()->removePlaylistStatusWithID(row.id);
            const std::weak_ptr<PCDeviceOperation> weak = weak_from_this();
            OBLMainThread::async([weak] {
                if (const auto operation = weak.lock())
                    operation->removePlaylist();
            });
        }
    }

    device->updateM3u();
    if (unavailable())
        return false;

    for (const DevicePlaylistPtr& phonePlaylist : phonePlaylists) {
        if (stopSyncing())
            return true;
        if (!phonePlaylist || dealtWith.contains(phonePlaylist->playlistName()))
            continue;
        bool known = false;
        {
            auto result = database->executeQuery(QStringLiteral("SELECT devicePlaylistID,playlistSyncDate,id FROM "
                                                                "devicePlaylist WHERE playlistName = ? AND playlistState = ?"),
                                                 {phonePlaylist->playlistName(), 1});
            known = result && result->next();
        }
        if (known)
            continue;
        PCLogControl::outputLog("import phone playlist: %s", qPrintable(phonePlaylist->playlistName()));
        if (unavailable())
            return false;
        device->importPlaylist(phonePlaylist, this, userData);
        if (unavailable())
            return false;
    }
    return true;
}

// The reconciliation from the phone's cached playlists, which nothing calls.
bool PCDeviceOperation::syncDevicePlaylist(const PCSyncDeviceRecordPtr& record)
{
    const auto database = playlistDatabaseOf(*this);
    const PCDevicePtr device = m_syncDevice ? m_syncDevice->device() : nullptr;
    if (!database || !device)
        return true;
    const QVariant userData = userDataOf(record);
    for (const DevicePlaylistPtr& phonePlaylist : device->devicePlaylists(false).value_or(DevicePlaylistList())) {
        if (stopSyncing())
            return true;
        if (!phonePlaylist)
            continue;
        std::optional<PlaylistRow> row;
        {
            auto result = database->executeQuery(QStringLiteral("SELECT devicePlaylistID,playlistState,playlistSyncDate,"
                                                                "id FROM devicePlaylist WHERE playlistName = ?"),
                                                 {phonePlaylist->playlistName()});
            if (result && result->next())
                row = playlistRowOf(*result.operator->());
        }
        if (!row) {
            device->importPlaylist(phonePlaylist, this, userData);
        } else if (row->devicePlaylistID < 1) {
            if (row->playlistSyncDate == 0)
                device->importPlaylist(phonePlaylist, this, userData);
            else if (row->playlistState == 1)
                // Only this playlist's row learns the phone's ID.
                database->executeUpdate(QStringLiteral("UPDATE devicePlaylist SET devicePlaylistID = ? WHERE id = ?"),
                                        {phonePlaylist->devicePlaylistID(), row->id});
            else
                deleteDevicePlaylist(QStringList{row->id}, record);
        } else if (row->playlistState == 0) {
            deleteDevicePlaylist(QStringList{row->id}, record);
        }
    }
    return true;
}

std::optional<QString> PCDeviceOperation::localPlaylistID(const QString& playlistID, const QString& devicePlaylistName)
{
    const auto database = playlistDatabaseOf(*this);
    if (!database)
        return std::nullopt;
    {
        auto rows =
            database->executeQuery(QStringLiteral("SELECT playlistName FROM devicePlaylist WHERE id = ?"), {playlistID});
        if (rows && rows->next())
            return playlistID;
    }
    auto rows = database->executeQuery(
        QStringLiteral("SELECT id FROM devicePlaylist WHERE playlistName = ? AND playlistState = ?"),
        {devicePlaylistName, 1});
    if (rows && rows->next())
        return rows->stringForColumn(QStringLiteral("id"));
    return std::nullopt;
}

void PCDeviceOperation::removePlaylist()
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification(QString::fromLatin1(PC_NOTIFICATION_REMOVEPLAYLIST)));
}

// Callbacks of a playlist synchronisation.

bool PCDeviceOperation::answers(DevicePlaylistSyncDelegate::Method) const
{
    return false;
}

void PCDeviceOperation::playlistSyncingDidStart(const PCPlaylistPtr& playlist, int syncOperation, const QVariant&)
{
    m_importFolderSeen.clear();
    if (syncOperation != PlaylistSyncingOperationSyncToHost || !playlist)
        return;
    const auto local = localPlaylistID(playlist->hostPlaylistID(), playlist->playlistName());
    const auto database = playlistDatabaseOf(*this);
    if (!local || !database)
        return;
    database->executeUpdate(QStringLiteral("DELETE FROM devicePlaylistIDs WHERE playlistID = ?"), {*local});
    database->executeUpdate(QStringLiteral("DELETE FROM deviceMapPlaylist WHERE playlistID = ?"), {*local});
}

bool PCDeviceOperation::syncing(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, qint64, qint64,
                                int syncOperation, const QVariant&)
{
    if (stopSyncing())
        return false;
    const auto database = playlistDatabaseOf(*this);
    if (!song || !database)
        return true;
    if (syncOperation == PlaylistSyncingOperationSyncToDevice) {
        {
            auto rows = database->executeQuery(
                QStringLiteral("SELECT * FROM localDevice WHERE (localFileID = ? AND fileGroup = ?)"),
                {song->mediaID(), QStringLiteral("")});
            if (rows && rows->next()) {
                song->setHostMediaPath(rows->stringForColumn(QStringLiteral("localFilePath")));
                song->setType(1);
                song->setHostMediaModifiedDate(dateOf(rows->doubleForColumn(QStringLiteral("localModificationDate"))));
                song->setDeviceMediaPath(rows->stringForColumn(QStringLiteral("deviceFilePath")));
                song->setDeviceMediaModifiedDate(dateOf(rows->doubleForColumn(QStringLiteral("deviceModificationDate"))));
                return true;
            }
        }
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                  VLPredicate::equal(QStringLiteral("mediaID"), song->mediaID()), {}, 1);
        if (!found.isEmpty()) {
            const QString path = found.first()->mediaPath().value_or(QString());
            song->setHostMediaPath(path);
            song->setType(1);
            song->setHostMediaModifiedDate(found.first()->mediaDate().value_or(QDateTime()));
            song->setDeviceMediaPath(placeholderPath(path));
        }
        return true;
    }
    if (syncOperation != PlaylistSyncingOperationSyncToHost)
        return true;
    if (!ofPlaylist || !localPlaylistID(ofPlaylist->hostPlaylistID(), ofPlaylist->playlistName()))
        return false;

    const QString devicePath = song->deviceMediaPath();
    bool found = false;
    QString recordedDevicePath;
    QString recordedLocalPath;
    double recordedDeviceTime = 0;
    {
        auto rows = database->executeQuery(QStringLiteral("SELECT localFileID,localFilePath,localModificationDate,"
                                                          "deviceModificationDate,deviceFilePath FROM localDevice WHERE "
                                                          "deviceFilePath = ?"),
                                           {Basilo::getFilePathCompatiableInWinOrMac(devicePath)});
        if (rows && rows->next()) {
            found = true;
            song->setMediaID(rows->stringForColumn(QStringLiteral("localFileID")));
            recordedLocalPath = rows->stringForColumn(QStringLiteral("localFilePath"));
            recordedDevicePath = rows->stringForColumn(QStringLiteral("deviceFilePath"));
            recordedDeviceTime = rows->doubleForColumn(QStringLiteral("deviceModificationDate"));
        }
    }
    bool needed = true;
    QString staleLocalPath;
    if (found && QFileInfo::exists(recordedLocalPath)) {
        if (qAbs(seconds(song->deviceMediaModifiedDate()) - recordedDeviceTime) <= 1.0) {
            needed = false;
        } else {
            database->deleteFromLocalDeviceWithDevicePath(recordedDevicePath);
            staleLocalPath = recordedLocalPath;
        }
    }
    song->setIsInDB(!needed);
    generateImportingPath(song, 1);
    if (!needed)
        return true;
    if (song->hostMediaPath().isEmpty()) {
        PCLogControl::outputLog("syncing: not imported, path outside the import folder: %s", qPrintable(devicePath));
        song->setIsInDB(true);
        return true;
    }
    const PCDevicePtr device = m_syncDevice ? m_syncDevice->device() : nullptr;
    if (device && device->needUnplugNotify()) {
        const QString target = song->hostMediaPath();
        if (QFileInfo::exists(target) && !isLeftover(*database, target, song->size(), staleLocalPath))
            song->setHostMediaPath(freeNumberedPath(QFileInfo(target).path(), devicePath));
    } else if (found) {
        song->setHostMediaPath(recordedLocalPath);
    }
    return true;
}

namespace {

// The library record of a song that came from the phone into a playlist,
// and its localDevice row (the store saved first). Added or updated music
// is reported to the run's change lists.
PCMediaFilePtr recordImportedSong(PCDeviceSyncDatabase& database, const PCDeviceMusicPtr& song,
                                  const PCSyncedMediaPtr& synced, bool rowForLiveRecord)
{
    const QString hostPath = song->hostMediaPath();
    const double deviceTime = seconds(song->deviceMediaModifiedDate());
    const LibraryRecord found = findOrAddRecord(hostPath, PCMediaDatabase::deviceMusicCategoryID);
    if (!found.record)
        return nullptr;
    const QString mediaID = found.record->mediaID().value_or(QString());
    const auto change = std::make_shared<PCUpdateMedia>(mediaID, 0);
    if (found.live)
        synced->appendUpdatedMusic(change);
    else
        synced->appendAddedMusic(change);
    saveStore();
    const double localTime = seconds(found.record->mediaDate().value_or(QDateTime()));
    if (found.live && rowForLiveRecord) {
        bool hasRow = false;
        {
            auto rows = database.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE localFilePath = ?"),
                                              {hostPath});
            hasRow = rows && rows->next();
        }
        if (hasRow)
            database.updateLocalDeviceWithLocalFilePath(deviceTime, deviceTime, hostPath);
        else
            database.insertIntoLocalDevice(mediaID, found.record->mediaPath().value_or(hostPath), localTime,
                                           song->deviceMediaPath(), deviceTime, QStringLiteral(""));
    } else if (found.live) {
        // A record kept from an interrupted run still gets its row.
        bool hasRow = false;
        {
            auto rows = database.executeQuery(
                QStringLiteral("SELECT localFileID FROM localDevice WHERE deviceFilePath = ?"), {song->deviceMediaPath()});
            hasRow = rows && rows->next();
        }
        if (!hasRow)
            database.insertIntoLocalDevice(mediaID, found.record->mediaPath().value_or(hostPath), localTime,
                                           song->deviceMediaPath(), deviceTime, QStringLiteral(""));
    } else {
        database.insertIntoLocalDevice(mediaID, found.record->mediaPath().value_or(hostPath), localTime,
                                       song->deviceMediaPath(), deviceTime, QStringLiteral(""));
    }
    return found.record;
}

} // namespace

void PCDeviceOperation::synced(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, qint64, qint64,
                               const OBLError& error, int syncOperation, const QVariant& userData)
{
    addSyncedItemProgress();
    if (isErrorSet(error)) {
        storePlaylistError(userData, error);
        setStopSyncing(true);
        PCLogControl::outputLog("playlist song synced error: %s", qPrintable(error.localizedDescription()));
        return;
    }
    const auto database = playlistDatabaseOf(*this);
    if (!song || !database)
        return;
    if (syncOperation == PlaylistSyncingOperationSyncToDevice) {
        bool known = false;
        {
            auto rows = database->executeQuery(
                QStringLiteral("SELECT localFilePath FROM localDevice WHERE deviceFilePath = ?"), {song->deviceMediaPath()});
            known = rows && rows->next();
        }
        if (!known
            && database->insertIntoLocalDevice(song->mediaID(), song->hostMediaPath(),
                                               seconds(song->hostMediaModifiedDate()), song->deviceMediaPath(),
                                               seconds(song->deviceMediaModifiedDate()), QStringLiteral("")))
            PCMapPool::sharedPCMapPool()->updateMediaMapStatus(song->mediaID());
        return;
    }
    if (syncOperation != PlaylistSyncingOperationSyncToHost || !ofPlaylist)
        return;
    const auto local = localPlaylistID(ofPlaylist->hostPlaylistID(), ofPlaylist->playlistName());
    if (!local)
        return;
    if (song->isInDB()) {
        addToPlaylistEverywhere(song->mediaID(), *local);
        return;
    }
    const PCMediaFilePtr record = recordImportedSong(*database, song, m_syncedMedia, true);
    if (record)
        addToPlaylistEverywhere(record->mediaID().value_or(QString()), *local);
    PCMapPool::clearMediaCollection(0);
    saveStore();
    if (record)
        PCMapPool::sharedPCMapPool()->updateMediaMapStatus(record->mediaID().value_or(QString()));
}

void PCDeviceOperation::playlistSyncingFinished(const PCPlaylistPtr& playlist, qint64, int syncOperation,
                                                const OBLError& error, const QVariant& userData)
{
    if (isErrorSet(error)) {
        storePlaylistError(userData, error);
        setStopSyncing(true);
        PCLogControl::outputLog("playlistSyncingFinished error: %s", qPrintable(error.localizedDescription()));
        return;
    }
    const auto database = playlistDatabaseOf(*this);
    if (!playlist || !database)
        return;
    switch (syncOperation) {
    case PlaylistSyncingOperationSyncToDevice: {
        QString id;
        {
            auto rows = database->executeQuery(
                QStringLiteral("SELECT id FROM devicePlaylist WHERE playlistName = ? AND playlistState = ?"),
                {playlist->playlistName(), 1});
            if (rows && rows->next())
                id = rows->stringForColumn(QStringLiteral("id"));
        }
        if (!id.isEmpty()) {
            database->beginTransaction();
            writePhoneMembers(*database, id, playlist->deviceMusics(), false);
            database->commit();
            QList<PCMapItem> items;
            for (const PCDeviceMusicPtr& music : playlist->musics()) {
                if (music)
                    if (const auto item = PCMapPool::mediaFromCollection(music->mediaID(), 0))
                        items.append(item);
            }
            if (!items.isEmpty())
                PCMapPool::sharedPCMapPool()->updateMediasMapStatus(items, true);
        }
        database->executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistSyncDate = ? WHERE id = ?"),
                                {seconds(playlist->lastSyncedDate()), playlist->hostPlaylistID()});
        break;
    }
    case PlaylistSyncingOperationSyncToHost: {
        const auto local = localPlaylistID(playlist->hostPlaylistID(), playlist->playlistName());
        if (!local)
            return;
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        media->removeMusicPlaylistIDsWithPlaylistID(*local);
        QStringList members;
        {
            auto rows = database->executeQuery(QStringLiteral("SELECT * FROM devicePlaylistIDs WHERE playlistID = ?"),
                                               {*local});
            while (rows && rows->next())
                members.append(rows->stringForColumn(QStringLiteral("musicID")));
        }
        for (const QString& musicID : members)
            media->addMediaToPlaylist(musicID, *local);
        media->updatePlaylistModifyDate(*local, true);
        const double synced = seconds(playlist->lastSyncedDate());
        database->beginTransaction();
        database->executeUpdate(
            QStringLiteral("UPDATE devicePlaylist SET playlistSyncDate = ?,playlistModificationDate = ? WHERE id = ?"),
            {synced, synced, *local});
        writePhoneMembers(*database, *local, playlist->deviceMusics(), false);
        database->commit();
        if (m_syncDevice && !m_syncDevice->deviceMediaDataArray().isEmpty()) {
            const QVariantList selection = m_syncDevice->deviceMediaDataArray().at(0)->syncOption().syncArray();
            if (!selection.contains(QVariant(*local)))
                addImportedPlaylist(*local);
        }
        m_isPlaylistUpdated.store(true);
        break;
    }
    case PlaylistSyncingOperationDeleteOnHost:
        m_isPlaylistUpdated.store(true);
        break;
    case PlaylistSyncingOperationDeleteOnDevice: {
        QList<QPair<QString, int>> rows;
        {
            auto result = database->executeQuery(
                QStringLiteral("SELECT id,playlistState FROM devicePlaylist WHERE playlistName = ?"),
                {playlist->playlistName()});
            while (result && result->next())
                rows.append({result->stringForColumn(QStringLiteral("id")),
                             result->intForColumn(QStringLiteral("playlistState"))});
        }
        database->beginTransaction();
        for (const auto& [id, state] : rows) {
            if (state == 0) {
                database->executeUpdate(QStringLiteral("DELETE FROM devicePlaylist WHERE id = ?"), {id});
                database->executeUpdate(QStringLiteral("DELETE FROM devicePlaylistIDs WHERE playlistID = ?"), {id});
            } else {
                // Never synchronised to this phone again until it is sent.
                database->executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistSyncDate = ? WHERE id = ?"),
                                        {0.0, id});
            }
            database->executeUpdate(QStringLiteral("DELETE FROM deviceMapPlaylist WHERE playlistID = ?"), {id});
        }
        database->commit();
        break;
    }
    default:
        break;
    }
    PCMapPool::sharedPCMapPool()->updatePlaylistStatus(QList<PCPlaylistPtr>{playlist});
}

// Callbacks of a playlist import.

void PCDeviceOperation::playlistImportingDidStart(const DevicePlaylistPtr& playlist, const QVariant&)
{
    m_importFolderSeen.clear();
    if (!playlist)
        return;
    const QString uuid = m_syncDevice ? m_syncDevice->deviceUUID() : QString();
    const QString id = playlist->devicePlaylistID() >= 1
                           ? playlistIDForDevicePlaylist(uuid, playlist->devicePlaylistID())
                           : DCCommonUtility::createUUID();
    playlist->setHostPlaylistID(id);
    // An import of this playlist that was cut off left members behind: the
    // run that follows rebuilds them, so they go first.
    PCMediaDatabase::sharedPCMediaDatabase()->removeMusicPlaylistIDsWithPlaylistID(id);
    for (const auto& database : PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray())
        database->executeUpdate(QStringLiteral("DELETE FROM devicePlaylistIDs WHERE playlistID = ?"), {id});
}

bool PCDeviceOperation::importing(const PCDeviceMusicPtr& song, const DevicePlaylistPtr&, int, int, const QVariant&)
{
    if (stopSyncing())
        return false;
    const auto database = playlistDatabaseOf(*this);
    if (!song || !database)
        return false;
    const PCDevicePtr device = m_syncDevice ? m_syncDevice->device() : nullptr;
    const bool unplugNotify = device && device->needUnplugNotify();
    const QString devicePath = song->deviceMediaPath();
    bool found = false;
    QString recordedLocalPath;
    double recordedLocalTime = 0;
    double recordedDeviceTime = 0;
    {
        auto rows = database->executeQuery(QStringLiteral("SELECT localFileID,localFilePath,localModificationDate,"
                                                          "deviceModificationDate FROM localDevice WHERE deviceFilePath = ?"),
                                           {devicePath});
        if (rows && rows->next()) {
            found = true;
            song->setMediaID(rows->stringForColumn(QStringLiteral("localFileID")));
            recordedLocalPath = rows->stringForColumn(QStringLiteral("localFilePath"));
            recordedLocalTime = rows->doubleForColumn(QStringLiteral("localModificationDate"));
            recordedDeviceTime = rows->doubleForColumn(QStringLiteral("deviceModificationDate"));
        }
    }
    bool needed = true;
    QString staleLocalPath;
    if (found && QFileInfo::exists(recordedLocalPath)) {
        if (!device || !device->available())
            return false;
        const double deviceTime = seconds(song->deviceMediaModifiedDate());
        const double difference = qAbs(recordedDeviceTime - deviceTime);
        const bool current = unplugNotify ? difference <= 1.0 : (difference <= 1.0 && deviceTime > recordedLocalTime);
        if (current) {
            needed = false;
        } else {
            database->deleteFromLocalDeviceWithDevicePath(devicePath);
            staleLocalPath = recordedLocalPath;
        }
    }
    song->setIsInDB(!needed);
    if (!needed)
        return true;
    generateImportingPath(song, 1);
    if (song->hostMediaPath().isEmpty()) {
        PCLogControl::outputLog("importing: not imported, path outside the import folder: %s", qPrintable(devicePath));
        song->setIsInDB(true);
        return true;
    }
    const QString target = song->hostMediaPath();
    if (unplugNotify && QFileInfo::exists(target) && !isLeftover(*database, target, song->size(), staleLocalPath))
        song->setHostMediaPath(freeNumberedPath(QFileInfo(target).path(), devicePath));
    return true;
}

void PCDeviceOperation::imported(const PCDeviceMusicPtr& song, const DevicePlaylistPtr& from, int, int,
                                 const OBLError& error, const QVariant& userData)
{
    addSyncedItemProgress();
    if (!song || !from)
        return;
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const QString playlistID = from->hostPlaylistID();
    if (song->isInDB()) {
        media->addMediaToPlaylist(song->mediaID(), playlistID);
        addToPlaylistEverywhere(song->mediaID(), playlistID);
        return;
    }
    if (isErrorSet(error)) {
        storePlaylistError(userData, error);
        setStopSyncing(true);
        PCLogControl::outputLog("playlist song imported error: %s", qPrintable(error.localizedDescription()));
        return;
    }
    const auto database = playlistDatabaseOf(*this);
    if (!database)
        return;
    const PCMediaFilePtr record = recordImportedSong(*database, song, m_syncedMedia, false);
    if (record) {
        const QString mediaID = record->mediaID().value_or(QString());
        song->setMediaID(mediaID);
        media->addMediaToPlaylist(mediaID, playlistID);
        addToPlaylistEverywhere(mediaID, playlistID);
    }
    if (saveStore())
        PCMapPool::clearMediaCollection(0);
    if (record)
        PCMapPool::sharedPCMapPool()->updateMediaMapStatus(record->mediaID().value_or(QString()));
}

void PCDeviceOperation::playlistImportingFinished(const DevicePlaylistPtr& playlist, const OBLError& error,
                                                  const QVariant& userData)
{
    if (isErrorSet(error)) {
        storePlaylistError(userData, error);
        setStopSyncing(true);
        PCLogControl::outputLog("playlistImportingFinished error: %s", qPrintable(error.localizedDescription()));
        return;
    }
    if (!playlist)
        return;
    const QString playlistID = playlist->hostPlaylistID();
    const QString name = playlist->playlistName();
    const QDateTime current = now();
    const double nowSeconds = seconds(current);
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    // An interrupted import may have made the library playlist already.
    bool inLibrary = false;
    {
        auto rows = media->executeQuery(QStringLiteral("SELECT id FROM musicPlaylist WHERE id = ?"), {playlistID});
        inLibrary = rows && rows->next();
    }
    if (!inLibrary)
        media->insertIntoPlaylist(playlistID, name, PCMediaDatabase::defaultRootID, 1, current);

    const auto own = playlistDatabaseOf(*this);
    for (const auto& database : PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray()) {
        const bool isOwn = own && database.get() == own.get();
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            bool known = false;
            {
                auto rows = db.executeQuery(QStringLiteral("SELECT id FROM devicePlaylist WHERE id = ?"), {playlistID});
                known = rows && rows->next();
            }
            if (!known)
                db.createDevicePlaylist(name, playlistID, nowSeconds, isOwn ? nowSeconds : 0.0,
                                        playlist->devicePlaylistID());
            else if (isOwn)
                db.executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistName = ?,playlistModificationDate = ?,"
                                                "playlistSyncDate = ?,playlistState = ?,devicePlaylistID = ? WHERE id = ?"),
                                 {name, nowSeconds, nowSeconds, 1, playlist->devicePlaylistID(), playlistID});
        });
    }
    if (own) {
        own->beginTransaction();
        writePhoneMembers(*own, playlistID, playlist->musics(), true);
        own->commit();
    }
    PCMapPool::sharedPCMapPool()->updatePlaylistStatus(QList<DevicePlaylistPtr>{playlist});
    addImportedPlaylist(playlistID);
    m_isPlaylistUpdated.store(true);
}
