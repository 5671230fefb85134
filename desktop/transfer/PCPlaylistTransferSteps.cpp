#include "PCPlaylistTransferSteps.h"

#include "DCCommonUtility.h"
#include "DCError.h"
#include "DevicePlaylistSyncDelegate.h"
#include "HubrixNotifications.h"
#include "IndicatorOp.h"
#include "OBLLocalization.h"
#include "PCCoreDataMgr.h"
#include "PCDevice.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceMusic.h"
#include "PCDeviceSyncDatabase.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCPlaylist.h"
#include "PCSyncDevice.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QFileInfo>

namespace PCPlaylistTransferSteps {

namespace {

constexpr int kPlaylistInLibrary = 1;

QList<PCMapItem> libraryItemsOf(const QList<PCDeviceMusicPtr>& songs)
{
    QList<PCMapItem> items;
    for (const PCDeviceMusicPtr& song : songs) {
        if (const auto item = song ? PCMapPool::mediaFromCollection(song->mediaID(), 0) : nullptr)
            items.append(item);
    }
    return items;
}

void updateMembersInPool(const PCPlaylistPtr& playlist)
{
    const QList<PCMapItem> items = libraryItemsOf(playlist->musics());
    if (!items.isEmpty())
        PCMapPool::sharedPCMapPool()->updateMusicStatusInPlaylist(items, true);
}

bool insertMapRow(PCDeviceSyncDatabase& db, const QString& playlistID, const PCDeviceMusicPtr& song)
{
    return db.executeUpdate(
        QStringLiteral("INSERT INTO deviceMapPlaylist (id,playlistID,musicID,deviceMediaPath,deviceModificationDate,"
                       "deviceMediaSize) VALUES(?,?,?,?,?,?)"),
        {DCCommonUtility::createUUID(), playlistID, song->musicID(), song->deviceMediaPath(),
         secondsOf(song->deviceMediaModifiedDate()), qint64(song->size())});
}

bool upsertMapRow(PCDeviceSyncDatabase& db, const QString& playlistID, const PCDeviceMusicPtr& song)
{
    QString rowID;
    {
        auto rows = db.executeQuery(
            QStringLiteral("SELECT id FROM deviceMapPlaylist WHERE playlistID = ? AND deviceMediaPath = ?"),
            {playlistID, song->deviceMediaPath()});
        if (rows && rows->next())
            rowID = rows->stringForColumn(QStringLiteral("id"));
    }
    if (rowID.isNull())
        return insertMapRow(db, playlistID, song);
    return db.executeUpdate(
        QStringLiteral("UPDATE deviceMapPlaylist SET musicID = ?, deviceModificationDate = ?,deviceMediaSize = ? WHERE id = ?"),
        {song->musicID(), secondsOf(song->deviceMediaModifiedDate()), qint64(song->size()), rowID});
}

// The playlist's phone mapping follows the phone as one unit: a copy
// replaces it, an addition upserts by phone path, a removal drops the songs
// that left. A failed write leaves the mapping as it was.
bool updatePlaylistMapping(PCDeviceSyncDatabase& db, const PCPlaylistPtr& playlist, int syncOperation)
{
    const QString id = stateOnePlaylistID(db, playlist->playlistName());
    if (id.isEmpty())
        return false;
    // Inside a transaction already open the writes join it.
    const bool inTransaction = db.beginTransaction();
    bool written = true;
    if (syncOperation == PlaylistSyncingOperationSyncToDevice)
        written = db.executeUpdate(QStringLiteral("DELETE FROM deviceMapPlaylist WHERE playlistID = ?"), {id});
    for (const PCDeviceMusicPtr& song : playlist->deviceMusics()) {
        if (!song || !written)
            continue;
        if (syncOperation == PlaylistSyncingOperationSyncToDevice)
            written = insertMapRow(db, id, song);
        else if (syncOperation == PlaylistSyncingOperationAddMusics)
            written = upsertMapRow(db, id, song);
        else
            written = db.executeUpdate(
                QStringLiteral("DELETE FROM deviceMapPlaylist WHERE playlistID = ? AND deviceMediaPath = ?"),
                {id, song->deviceMediaPath()});
    }
    if (inTransaction) {
        if (written)
            db.commit();
        else
            db.rollback();
    }
    return true;
}

// The music option's list of playlists on the phone, changed and saved.
void keepSyncedPlaylist(const PCDeviceSyncRecord& record, const QString& playlistID, bool onPhone)
{
    const PCSyncDevicePtr& phone = record.syncDevice();
    if (!phone || phone->deviceMediaDataArray().isEmpty())
        return;
    const PCDeviceMediaDataPtr music = phone->deviceMediaDataArray().at(0);
    if (!music)
        return;
    PCDeviceMediaSyncOption option = music->syncOption();
    QVariantList synced = option.syncArray();
    if (synced.contains(QVariant(playlistID)) == onPhone)
        return;
    if (onPhone)
        synced.append(playlistID);
    else
        synced.removeAll(QVariant(playlistID));
    option.setSyncArray(synced);
    music->setSyncOption(option);
    if (record.syncDatabase())
        record.syncDatabase()->backupSyncDevice(*phone);
}

// A playlist deleted on the phone: its rows go back to never synced, or go
// when the library no longer holds it; its songs and the other playlists
// holding them are recomputed.
void forgetDeletedPlaylist(PCDeviceSyncDatabase& database, const PCPlaylistPtr& playlist)
{
    QList<PCMapItem> items;
    QStringList otherPlaylists;
    database.executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        QList<std::pair<QString, int>> rowsOfName;
        {
            auto rows = db.executeQuery(QStringLiteral("SELECT id,playlistState FROM devicePlaylist WHERE playlistName = ?"),
                                        {playlist->playlistName()});
            while (rows && rows->next())
                rowsOfName.append(
                    {rows->stringForColumn(QStringLiteral("id")), rows->intForColumn(QStringLiteral("playlistState"))});
        }
        const bool inTransaction = db.beginTransaction();
        for (const auto& [id, state] : rowsOfName) {
            if (state != 0) {
                db.executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistSyncDate = ? WHERE id = ?"), {0.0, id});
            } else {
                db.executeUpdate(QStringLiteral("DELETE FROM devicePlaylist WHERE id = ?"), {id});
                db.executeUpdate(QStringLiteral("DELETE FROM devicePlaylistIDs WHERE playlistID = ?"), {id});
            }
            db.executeUpdate(QStringLiteral("DELETE FROM deviceMapPlaylist WHERE playlistID = ?"), {id});
        }
        if (inTransaction)
            db.commit();
        for (const PCDeviceMusicPtr& song : playlist->musics()) {
            if (!song)
                continue;
            if (const auto item = PCMapPool::mediaFromCollection(song->mediaID(), 0))
                items.append(item);
            auto rows = db.executeQuery(QStringLiteral("SELECT playlistID,musicID FROM devicePlaylistIDs WHERE musicID = ?"),
                                        {song->mediaID()});
            while (rows && rows->next()) {
                const QString other = rows->stringForColumn(QStringLiteral("playlistID"));
                if (other != playlist->hostPlaylistID())
                    otherPlaylists.append(other);
            }
        }
    });
    // The pool reads the database itself: asked outside the block.
    const auto pool = PCMapPool::sharedPCMapPool();
    for (const QString& other : otherPlaylists) {
        auto holding = std::make_shared<PCPlaylist>();
        holding->setHostPlaylistID(other);
        pool->updatePlaylistStatus(QList<PCPlaylistPtr>{holding});
    }
    if (!items.isEmpty())
        pool->updateMusicStatusInPlaylist(items, true);
}

} // namespace

double secondsOf(const QDateTime& date)
{
    return date.isValid() ? double(date.toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

QDateTime dateOfSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
}

PlaylistTask playlistTaskOf(
    const QVariantMap& task,
    const std::function<std::shared_ptr<PCDeviceSyncDatabase>(const std::shared_ptr<PCSyncDevice>&)>& databaseOf)
{
    PlaylistTask started;
    started.phone = task.value(PCDeviceTaskKey::device).value<PCSyncDevicePtr>();
    started.device = started.phone ? started.phone->device() : nullptr;
    started.record = std::make_shared<PCDeviceSyncRecord>();
    started.record->setSyncDatabase(started.phone ? databaseOf(started.phone) : nullptr);
    started.record->setSyncDevice(started.phone);
    started.syncUserData = QVariant::fromValue(started.record);
    return started;
}

PCDeviceSyncRecordPtr syncRecordOf(const QVariant& userData)
{
    return userData.value<PCDeviceSyncRecordPtr>();
}

QString stateOnePlaylistID(PCDeviceSyncDatabase& db, const QString& name)
{
    auto rows = db.executeQuery(QStringLiteral("SELECT id FROM devicePlaylist WHERE playlistName = ? AND playlistState = ?"),
                                {name, kPlaylistInLibrary});
    return rows && rows->next() ? rows->stringForColumn(QStringLiteral("id")) : QString();
}

qint64 memberCountOfNames(PCDeviceSyncDatabase& db, const QStringList& names)
{
    qint64 total = 0;
    for (const QString& name : names) {
        const QString id = stateOnePlaylistID(db, name);
        if (id.isEmpty())
            continue;
        auto rows = db.executeQuery(QStringLiteral("SELECT COUNT(*) AS count FROM devicePlaylistIDs WHERE playlistID = ?"),
                                    {id});
        if (rows && rows->next())
            total += rows->longLongIntForColumn(QStringLiteral("count"));
    }
    return total;
}

PCPlaylistPtr playlistRecordNamed(PCDeviceSyncDatabase& db, const QString& name, bool isDeleted)
{
    auto rows = db.executeQuery(QStringLiteral("SELECT * FROM devicePlaylist WHERE playlistName = ? AND playlistState = ?"),
                                {name, kPlaylistInLibrary});
    if (!rows || !rows->next())
        return nullptr;
    auto playlist = std::make_shared<PCPlaylist>();
    playlist->setIsDeleted(isDeleted);
    playlist->setHostPlaylistID(rows->stringForColumn(QStringLiteral("id")));
    playlist->setDevicePlaylistID(rows->longLongIntForColumn(QStringLiteral("devicePlaylistID")));
    playlist->setPlaylistName(rows->stringForColumn(QStringLiteral("playlistName")));
    playlist->setLastSyncedDate(dateOfSeconds(0));
    playlist->setHostLastModifiedDate(dateOfSeconds(rows->doubleForColumn(QStringLiteral("playlistModificationDate"))));
    return playlist;
}

QList<PCDeviceMusicPtr> membersOf(PCDeviceSyncDatabase& db, const QString& playlistID, bool localPaths,
                                  const CancelledTest& cancelled)
{
    QStringList ids;
    {
        auto rows = db.executeQuery(QStringLiteral("SELECT * FROM devicePlaylistIDs WHERE playlistID = ?"), {playlistID});
        while (rows && rows->next() && !cancelled())
            ids.append(rows->stringForColumn(QStringLiteral("musicID")));
    }
    QList<PCDeviceMusicPtr> songs = songsOfIDs(ids);
    if (!localPaths)
        return songs;
    for (const PCDeviceMusicPtr& song : songs) {
        song->setType(1);
        auto local = db.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE localFileID = ?"), {song->mediaID()});
        if (!local || !local->next())
            continue;
        song->setHostMediaPath(local->stringForColumn(QStringLiteral("localFilePath")));
        song->setDeviceMediaPath(local->stringForColumn(QStringLiteral("deviceFilePath")));
        song->setHostMediaModifiedDate(dateOfSeconds(local->doubleForColumn(QStringLiteral("localModificationDate"))));
        song->setDeviceMediaModifiedDate(dateOfSeconds(local->doubleForColumn(QStringLiteral("deviceModificationDate"))));
    }
    return songs;
}

QList<PCDeviceMusicPtr> songsOfIDs(const QStringList& mediaIDs)
{
    QList<PCDeviceMusicPtr> songs;
    for (const QString& id : mediaIDs) {
        auto song = std::make_shared<PCDeviceMusic>();
        song->setMediaID(id);
        songs.append(song);
    }
    return songs;
}

PCPlaylistPtr playlistWithSongs(PCDeviceSyncDatabase& db, const QString& name, const QStringList& mediaIDs,
                                PCDeviceSyncRecord& record, const char* taskName)
{
    PCPlaylistPtr playlist = playlistRecordNamed(db, name, false);
    if (!playlist) {
        PCLogControl::outputLog("%s: cannot find playlist[%s] in devicePlaylist", taskName, qPrintable(name));
        return nullptr;
    }
    playlist->setMusics(songsOfIDs(mediaIDs));
    record.setSyncItems(mediaIDs.size());
    return playlist;
}

PCPlaylistPtr playlistWithSongs(const PCDeviceSyncDatabasePtr& database, const QString& name, const QStringList& mediaIDs,
                                PCDeviceSyncRecord& record, const char* taskName)
{
    PCPlaylistPtr playlist;
    if (database)
        database->executeSqlIngBlock(
            [&](PCDeviceSyncDatabase& db) { playlist = playlistWithSongs(db, name, mediaIDs, record, taskName); });
    else
        PCLogControl::outputLog("%s: cannot find playlist[%s] in devicePlaylist", taskName, qPrintable(name));
    return playlist;
}

bool holdsElements(const QVariant& userData)
{
    if (!userData.isValid())
        return false;
    if (userData.canConvert<QList<PCMapItem>>())
        return !userData.value<QList<PCMapItem>>().isEmpty();
    if (userData.canConvert<QVariantList>())
        return !userData.value<QVariantList>().isEmpty();
    return true;
}

QVariantMap progressUpdate(qint64 current, qint64 total, const QString& title)
{
    return {{QStringLiteral("notification"), QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_UPDATE)},
            {QStringLiteral("object"), QVariantMap{{QStringLiteral("CurrentIndex"), current},
                                                   {QStringLiteral("TotalCount"), total},
                                                   {QStringLiteral("title"), title}}}};
}

QString syncedTitle(int syncOperation)
{
    const bool removing = syncOperation == PlaylistSyncingOperationRemoveMusics
                          || syncOperation == PlaylistSyncingOperationDeleteOnDevice;
    return removing ? OBLLocalization::localizedString(QStringLiteral("Removing_Content"), {},
                                                       QStringLiteral("Removing..."))
                    : OBLLocalization::localizedString(QStringLiteral("Sending_File_To_Device"), {},
                                                       QStringLiteral("Sending file to device..."));
}

void prepareSong(const PCDeviceSyncRecord& record, const PCDeviceMusicPtr& song, int syncOperation)
{
    if (syncOperation != PlaylistSyncingOperationSyncToDevice && syncOperation != PlaylistSyncingOperationAddMusics
        && syncOperation != PlaylistSyncingOperationRemoveMusics)
        return;
    if (!song || !record.syncDatabase())
        return;
    record.syncDatabase()->executeSqlIngBlock([&song](PCDeviceSyncDatabase& db) {
        {
            auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE (localFileID = ? AND fileGroup = ?)"),
                                        {song->mediaID(), QStringLiteral("")});
            if (rows && rows->next()) {
                song->setType(1);
                song->setHostMediaPath(rows->stringForColumn(QStringLiteral("localFilePath")));
                song->setHostMediaModifiedDate(dateOfSeconds(rows->doubleForColumn(QStringLiteral("localModificationDate"))));
                song->setDeviceMediaPath(rows->stringForColumn(QStringLiteral("deviceFilePath")));
                song->setDeviceMediaModifiedDate(
                    dateOfSeconds(rows->doubleForColumn(QStringLiteral("deviceModificationDate"))));
                return;
            }
        }
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const auto found = store->fetchMediaFiles(store->contextForCurrentThread(),
                                                  VLPredicate::equal(QStringLiteral("mediaID"), song->mediaID()), {}, 1);
        if (found.isEmpty())
            return;
        const QString path = found.first()->mediaPath().value_or(QString());
        song->setType(1);
        song->setHostMediaPath(path);
        song->setHostMediaModifiedDate(found.first()->mediaDate().value_or(QDateTime()));
        // A path the device object resolves below the phone's music folder.
        song->setDeviceMediaPath(QStringLiteral("@") + QFileInfo(path).path());
    });
}

void recordSyncedSong(const PCDeviceSyncRecord& record, const PCDeviceMusicPtr& song, int syncOperation)
{
    if (!song || !record.syncDatabase()
        || (syncOperation != PlaylistSyncingOperationSyncToDevice && syncOperation != PlaylistSyncingOperationAddMusics))
        return;
    record.syncDatabase()->executeSqlIngBlock([&song](PCDeviceSyncDatabase& db) {
        QString localFileID;
        bool known = false;
        {
            auto rows = db.executeQuery(QStringLiteral("SELECT localFileID FROM localDevice WHERE deviceFilePath = ?"),
                                        {song->deviceMediaPath()});
            if (rows && rows->next()) {
                known = true;
                localFileID = rows->stringForColumn(QStringLiteral("localFileID"));
            }
        }
        if (known)
            db.updateLocalDevice(song->hostMediaPath(), secondsOf(song->hostMediaModifiedDate()),
                                 secondsOf(song->deviceMediaModifiedDate()), localFileID);
        else
            db.insertIntoLocalDevice(song->mediaID(), song->hostMediaPath(), secondsOf(song->hostMediaModifiedDate()),
                                     song->deviceMediaPath(), secondsOf(song->deviceMediaModifiedDate()),
                                     QStringLiteral(""));
    });
}

void finishPlaylist(const PCDeviceSyncRecord& record, const PCPlaylistPtr& playlist, int syncOperation)
{
    const PCDeviceSyncDatabasePtr& database = record.syncDatabase();
    if (!playlist || !record.syncDevice() || !database)
        return;
    keepSyncedPlaylist(record, playlist->hostPlaylistID(), true);
    switch (syncOperation) {
    case PlaylistSyncingOperationSyncToDevice:
    case PlaylistSyncingOperationAddMusics:
    case PlaylistSyncingOperationRemoveMusics: {
        bool found = false;
        database->executeSqlIngBlock(
            [&](PCDeviceSyncDatabase& db) { found = updatePlaylistMapping(db, playlist, syncOperation); });
        // After a copy the pool is asked even when the library lost the playlist.
        if (found || syncOperation == PlaylistSyncingOperationSyncToDevice)
            updateMembersInPool(playlist);
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            db.executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistSyncDate = ? WHERE id = ?"),
                             {secondsOf(playlist->lastSyncedDate()), playlist->hostPlaylistID()});
        });
        break;
    }
    case PlaylistSyncingOperationDeleteOnDevice:
        forgetDeletedPlaylist(*database, playlist);
        keepSyncedPlaylist(record, playlist->hostPlaylistID(), false);
        break;
    default:
        break;
    }
    PCMapPool::sharedPCMapPool()->updatePlaylistStatus(QList<PCPlaylistPtr>{playlist});
}

void storeSyncError(PCDeviceSyncRecord& record, const OBLError& error)
{
    const bool ownCancel = error.domain() == DCDomain && error.code() == 1;
    if (ownCancel && isErrorSet(record.syncError()))
        return;
    record.setSyncError(error);
}

} // namespace PCPlaylistTransferSteps
