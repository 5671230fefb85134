// The playlist tasks of the transfer operation and the playlist sync's
// callbacks, which keep the phone's sync database in step with the phone.
#include "IndicatorOp.h"

#include "DCCommonUtility.h"
#include "DCError.h"
#include "HubrixNotifications.h"
#include "OBLClock.h"
#include "OBLLocalization.h"
#include "PCCoreDataMgr.h"
#include "PCDevice.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMediaSyncOption.h"
#include "PCDeviceOperation.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncRecord.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCSyncDevice.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QDateTime>
#include <QFileInfo>

#include <chrono>

namespace {

constexpr int playlistStateInLibrary = 1;

double playlistSecondsOf(const QDateTime& date)
{
    return date.isValid() ? double(date.toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

QDateTime playlistDateOf(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
}

QString playlistText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

PCDeviceSyncRecordPtr syncRecordOf(const QVariant& userData)
{
    return userData.value<PCDeviceSyncRecordPtr>();
}

// Once a song failed, the sync ends with "user cancelled" because the engine
// stopped it: that must not hide the failure the user is to be told of.
void storeSyncError(PCDeviceSyncRecord& record, const OBLError& error)
{
    const bool ownCancel = error.domain() == DCDomain && error.code() == 1;
    if (ownCancel && isErrorSet(record.syncError()))
        return;
    record.setSyncError(error);
}

// The id of the playlist of that name that the library holds, or empty.
QString playlistRowID(PCDeviceSyncDatabase& db, const QString& name)
{
    auto rows = db.executeQuery(QStringLiteral("SELECT id FROM devicePlaylist WHERE playlistName = ? AND playlistState = ?"),
                                {name, playlistStateInLibrary});
    return rows && rows->next() ? rows->stringForColumn(QStringLiteral("id")) : QString();
}

qint64 playlistMemberCount(PCDeviceSyncDatabase& db, const QString& playlistID)
{
    auto rows = db.executeQuery(QStringLiteral("SELECT COUNT(*) AS count FROM devicePlaylistIDs WHERE playlistID = ?"),
                                {playlistID});
    return rows && rows->next() ? rows->longLongIntForColumn(QStringLiteral("count")) : 0;
}

// The sync's playlist record of the library playlist of that name, without
// songs; null when the database has no such playlist.
PCPlaylistPtr playlistRecordOf(PCDeviceSyncDatabase& db, const QString& name)
{
    auto rows = db.executeQuery(QStringLiteral("SELECT * FROM devicePlaylist WHERE playlistName = ? AND playlistState = ?"),
                                {name, playlistStateInLibrary});
    if (!rows || !rows->next())
        return nullptr;
    auto playlist = std::make_shared<PCPlaylist>();
    playlist->setIsDeleted(false);
    playlist->setHostPlaylistID(rows->stringForColumn(QStringLiteral("id")));
    playlist->setDevicePlaylistID(rows->longLongIntForColumn(QStringLiteral("devicePlaylistID")));
    playlist->setPlaylistName(rows->stringForColumn(QStringLiteral("playlistName")));
    playlist->setLastSyncedDate(playlistDateOf(0));
    playlist->setHostLastModifiedDate(playlistDateOf(rows->doubleForColumn(QStringLiteral("playlistModificationDate"))));
    return playlist;
}

QList<PCDeviceMusicPtr> songsWithIDs(const QStringList& mediaIDs)
{
    QList<PCDeviceMusicPtr> songs;
    for (const QString& id : mediaIDs) {
        auto song = std::make_shared<PCDeviceMusic>();
        song->setMediaID(id);
        songs.append(song);
    }
    return songs;
}

QList<PCMapItem> libraryItemsOf(const QList<PCDeviceMusicPtr>& songs)
{
    QList<PCMapItem> items;
    for (const PCDeviceMusicPtr& song : songs) {
        if (const auto item = song ? PCMapPool::mediaFromCollection(song->mediaID(), 0) : nullptr)
            items.append(item);
    }
    return items;
}

void updatePlaylistMembersInPool(const PCPlaylistPtr& playlist)
{
    const QList<PCMapItem> items = libraryItemsOf(playlist->musics());
    if (!items.isEmpty())
        PCMapPool::sharedPCMapPool()->updateMusicStatusInPlaylist(items, true);
}

void insertMapRow(PCDeviceSyncDatabase& db, const QString& playlistID, const PCDeviceMusicPtr& song)
{
    db.executeUpdate(QStringLiteral("INSERT INTO deviceMapPlaylist "
                                    "(id,playlistID,musicID,deviceMediaPath,deviceModificationDate,deviceMediaSize) "
                                    "VALUES(?,?,?,?,?,?)"),
                     {DCCommonUtility::createUUID(), playlistID, song->musicID(), song->deviceMediaPath(),
                      playlistSecondsOf(song->deviceMediaModifiedDate()), qint64(song->size())});
}

void setPlaylistSyncDate(PCDeviceSyncDatabase& db, const PCPlaylistPtr& playlist)
{
    db.executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistSyncDate = ? WHERE id = ?"),
                     {playlistSecondsOf(playlist->lastSyncedDate()), playlist->hostPlaylistID()});
}

} // namespace

bool IndicatorOp::_sendPlaylist(const QVariantMap& task)
{
    if (task.isEmpty())
        return false;
    const std::scoped_lock monitor(m_monitor);
    const PCSyncDevicePtr phone = task.value(PCDeviceTaskKey::device).value<PCSyncDevicePtr>();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    const PCDeviceSyncDatabasePtr database = phone ? phone->deviceOperation()->deviceSyncDatabase() : nullptr;
    auto record = std::make_shared<PCDeviceSyncRecord>();
    record->setSyncDatabase(database);
    record->setSyncDevice(phone);
    const QVariant syncUserData = QVariant::fromValue(record);
    const QStringList musics = task.value(PCDeviceTaskKey::musics).toStringList();

    if (!device) {
        // Nothing can be synced without the phone's device object.
    } else if (task.value(PCDeviceTaskKey::syncWholePlaylist).toBool()) {
        if (database) {
            const QStringList names = task.value(PCDeviceTaskKey::playlists).toStringList();
            database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                qint64 total = 0;
                for (const QString& name : names) {
                    const QString id = playlistRowID(db, name);
                    if (!id.isEmpty())
                        total += playlistMemberCount(db, id);
                }
                record->setSyncItems(total + names.size());
            });
            device->devicePlaylists(true);
            for (qsizetype k = 1; k <= names.size() && !isCancelled(); ++k) {
                setProcess(PCDeviceTaskTypeSyncPlaylist, float(k) / float(names.size()));
                PCPlaylistPtr playlist;
                database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                    playlist = playlistRecordOf(db, names.at(k - 1));
                    if (!playlist)
                        return;
                    QList<PCDeviceMusicPtr> songs;
                    auto rows = db.executeQuery(QStringLiteral("SELECT * FROM devicePlaylistIDs WHERE playlistID = ?"),
                                                {playlist->hostPlaylistID()});
                    while (rows && rows->next() && !isCancelled()) {
                        auto song = std::make_shared<PCDeviceMusic>();
                        song->setMediaID(rows->stringForColumn(QStringLiteral("musicID")));
                        songs.append(song);
                    }
                    playlist->setMusics(songs);
                });
                if (playlist && !isCancelled())
                    device->syncPlaylist(playlist, phone->deviceStorage(), 1, false, this, syncUserData);
                if (!isCancelled())
                    record->setSyncingItem(record->syncingItem() + 1);
            }
            device->updateM3u();
            device->devicePlaylists(true);
        }
    } else {
        const QString name = task.value(PCDeviceTaskKey::playlistName).toString();
        PCPlaylistPtr playlist;
        if (database) {
            database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                playlist = playlistRecordOf(db, name);
                if (!playlist)
                    return;
                playlist->setMusics(songsWithIDs(musics));
                record->setSyncItems(musics.size());
            });
        }
        if (!playlist)
            PCLogControl::outputLog("syncDevicePlaylistThread: cannot find playlist[%s] in devicePlaylist", qPrintable(name));
        if (playlist && !isCancelled()) {
            device->devicePlaylists(true);
            device->syncPlaylist(playlist, phone->deviceStorage(), 3, false, this, syncUserData);
        }
    }

    if (device) {
        device->updateM3u();
        if (device->available())
            phone->updateDeviceStorage();
    }
    PCMapPool::clearMediaCollection(0);
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    store->save(store->getManagedObjectContextForCurrentThread(), nullptr);

    const QVariant userData = task.value(PCDeviceTaskKey::userData);
    const bool failed = isErrorSet(record->syncError());
    QVariantMap result;
    if (userData.isValid()) {
        result.insert(PCDeviceTaskKey::userData, userData);
        if (failed) {
            result.insert(QStringLiteral("error"), QVariant::fromValue(record->syncError()));
            result.insert(QStringLiteral("music"), musics);
        }
    } else if (failed) {
        result.insert(QStringLiteral("error"), QVariant::fromValue(record->syncError()));
        result.insert(QStringLiteral("music"), musics);
    }
    _sendPlaylistFinished(result, task);
    return true;
}

bool IndicatorOp::_removePlaylist(const QVariantMap& task)
{
    if (task.isEmpty())
        return false;
    const std::scoped_lock monitor(m_monitor);
    const PCSyncDevicePtr phone = task.value(PCDeviceTaskKey::device).value<PCSyncDevicePtr>();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    const PCDeviceSyncDatabasePtr database = phone ? phone->deviceOperation()->deviceSyncDatabase() : nullptr;
    auto record = std::make_shared<PCDeviceSyncRecord>();
    record->setSyncDatabase(database);
    record->setSyncDevice(phone);
    const QVariant syncUserData = QVariant::fromValue(record);
    qsizetype count = 0;

    if (device && database && task.value(PCDeviceTaskKey::removeWholePlaylist).toBool()) {
        const QStringList names = task.value(PCDeviceTaskKey::playlists).toStringList();
        count = names.size();
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            qint64 total = 0;
            for (const QString& name : names) {
                const QString id = playlistRowID(db, name);
                if (!id.isEmpty())
                    total += playlistMemberCount(db, id);
            }
            record->setSyncItems(total + names.size());
        });
        device->devicePlaylists(true);
        for (qsizetype i = 0; i < count && !isCancelled(); ++i) {
            // The whole deletion holds the database: the callbacks' own
            // blocks re-enter it on this thread.
            database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                const PCPlaylistPtr playlist = playlistRecordOf(db, names.at(i));
                if (!playlist)
                    return;
                playlist->setIsDeleted(true);
                QList<PCDeviceMusicPtr> songs;
                {
                    auto rows = db.executeQuery(QStringLiteral("SELECT * FROM devicePlaylistIDs WHERE playlistID = ?"),
                                                {playlist->hostPlaylistID()});
                    while (rows && rows->next()) {
                        auto song = std::make_shared<PCDeviceMusic>();
                        song->setMediaID(rows->stringForColumn(QStringLiteral("musicID")));
                        song->setType(1);
                        songs.append(song);
                    }
                }
                for (const PCDeviceMusicPtr& song : songs) {
                    auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE localFileID = ?"),
                                                {song->mediaID()});
                    if (!rows || !rows->next())
                        continue;
                    song->setHostMediaPath(rows->stringForColumn(QStringLiteral("localFilePath")));
                    song->setDeviceMediaPath(rows->stringForColumn(QStringLiteral("deviceFilePath")));
                    song->setHostMediaModifiedDate(
                        playlistDateOf(rows->doubleForColumn(QStringLiteral("localModificationDate"))));
                    song->setDeviceMediaModifiedDate(
                        playlistDateOf(rows->doubleForColumn(QStringLiteral("deviceModificationDate"))));
                }
                playlist->setMusics(songs);
                if (!isCancelled())
                    device->syncPlaylist(playlist, phone->deviceStorage(), 2, true, this, syncUserData);
            });
            record->setSyncingItem(record->syncingItem() + 1);
            setProcess(PCDeviceTaskTypeRemovePlaylist, float(i + 1) / float(count));
        }
        device->updateM3u();
        device->devicePlaylists(true);
    } else if (device && database) {
        const QString name = task.value(PCDeviceTaskKey::playlistName).toString();
        const QStringList musics = task.value(PCDeviceTaskKey::musics).toStringList();
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            const PCPlaylistPtr playlist = playlistRecordOf(db, name);
            if (!playlist) {
                PCLogControl::outputLog("removeDevicePlaylistThread: cannot find playlist[%s] in devicePlaylist",
                                        qPrintable(name));
                return;
            }
            playlist->setMusics(songsWithIDs(musics));
            record->setSyncItems(musics.size());
            if (!isCancelled()) {
                device->devicePlaylists(true);
                device->syncPlaylist(playlist, phone->deviceStorage(), 4, true, this, syncUserData);
            }
        });
    }

    if (device && device->available())
        phone->updateDeviceStorage();
    if (!isCancelled()) {
        _postNotification({{QStringLiteral("notification"), QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_UPDATE)},
                           {QStringLiteral("object"),
                            QVariantMap{{QStringLiteral("CurrentIndex"), qint64(count)},
                                        {QStringLiteral("TotalCount"), qint64(count)},
                                        {QStringLiteral("title"), playlistText("Removing_Content")}}}});
    }
    OBLClock::current()->sleepFor(std::chrono::milliseconds(200));

    const QVariant userData = task.value(PCDeviceTaskKey::userData);
    QVariantMap result;
    const bool hasElements = userData.canConvert<QVariantList>() ? !userData.value<QVariantList>().isEmpty()
                             : userData.canConvert<QList<PCMapItem>>() ? !userData.value<QList<PCMapItem>>().isEmpty()
                                                                       : userData.isValid();
    if (hasElements)
        result.insert(PCDeviceTaskKey::userData, userData);
    _removePlaylistFinished(result, task);
    return true;
}

// The sync's callbacks, on this operation's thread, inside the task body.

void IndicatorOp::playlistSyncingDidStart(const PCPlaylistPtr&, int, const QVariant&) {}

bool IndicatorOp::syncing(const PCDeviceMusicPtr& song, const PCPlaylistPtr&, qint64, qint64, int syncOperation,
                          const QVariant& userData)
{
    const PCDeviceSyncRecordPtr record = syncRecordOf(userData);
    if (isCancelled() || !song || !record)
        return false;
    if (syncOperation != PlaylistSyncingOperationSyncToDevice && syncOperation != PlaylistSyncingOperationAddMusics
        && syncOperation != PlaylistSyncingOperationRemoveMusics)
        return true;
    if (!record->syncDatabase())
        return true;
    record->syncDatabase()->executeSqlIngBlock([&song](PCDeviceSyncDatabase& db) {
        {
            auto rows = db.executeQuery(
                QStringLiteral("SELECT * FROM localDevice WHERE (localFileID = ? AND fileGroup = ?)"),
                {song->mediaID(), QStringLiteral("")});
            if (rows && rows->next()) {
                song->setHostMediaPath(rows->stringForColumn(QStringLiteral("localFilePath")));
                song->setType(1);
                song->setHostMediaModifiedDate(playlistDateOf(rows->doubleForColumn(QStringLiteral("localModificationDate"))));
                song->setDeviceMediaPath(rows->stringForColumn(QStringLiteral("deviceFilePath")));
                song->setDeviceMediaModifiedDate(
                    playlistDateOf(rows->doubleForColumn(QStringLiteral("deviceModificationDate"))));
                return;
            }
        }
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                  VLPredicate::equal(QStringLiteral("mediaID"), song->mediaID()), {}, 1);
        if (found.isEmpty())
            return;
        const QString path = found.first()->mediaPath().value_or(QString());
        song->setHostMediaPath(path);
        song->setType(1);
        song->setHostMediaModifiedDate(found.first()->mediaDate().value_or(QDateTime()));
        song->setDeviceMediaPath(QStringLiteral("@") + QFileInfo(path).path());
    });
    return true;
}

void IndicatorOp::synced(const PCDeviceMusicPtr& song, const PCPlaylistPtr&, qint64, qint64, const OBLError& error,
                         int syncOperation, const QVariant& userData)
{
    const PCDeviceSyncRecordPtr record = syncRecordOf(userData);
    if (!record)
        return;
    record->setSyncingItem(record->syncingItem() + 1);
    const bool removing = syncOperation == PlaylistSyncingOperationRemoveMusics
                          || syncOperation == PlaylistSyncingOperationDeleteOnDevice;
    const QString title = removing ? OBLLocalization::localizedString(QStringLiteral("Removing_Content"), {},
                                                                      QStringLiteral("Removing..."))
                                   : OBLLocalization::localizedString(QStringLiteral("Sending_File_To_Device"), {},
                                                                      QStringLiteral("Sending file to device..."));
    _postNotification({{QStringLiteral("notification"), QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_UPDATE)},
                       {QStringLiteral("object"), QVariantMap{{QStringLiteral("CurrentIndex"), record->syncingItem()},
                                                              {QStringLiteral("TotalCount"), record->syncItems()},
                                                              {QStringLiteral("title"), title}}}});
    if (isErrorSet(error)) {
        storeSyncError(*record, error);
        cancel();
        return;
    }
    if (!song || !record->syncDatabase()
        || (syncOperation != PlaylistSyncingOperationSyncToDevice && syncOperation != PlaylistSyncingOperationAddMusics))
        return;
    record->syncDatabase()->executeSqlIngBlock([&song](PCDeviceSyncDatabase& db) {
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
            db.updateLocalDevice(song->hostMediaPath(), playlistSecondsOf(song->hostMediaModifiedDate()),
                                 playlistSecondsOf(song->deviceMediaModifiedDate()), localFileID);
        else
            db.insertIntoLocalDevice(song->mediaID(), song->hostMediaPath(),
                                     playlistSecondsOf(song->hostMediaModifiedDate()), song->deviceMediaPath(),
                                     playlistSecondsOf(song->deviceMediaModifiedDate()), QStringLiteral(""));
    });
}

void IndicatorOp::playlistSyncingFinished(const PCPlaylistPtr& playlist, qint64, int syncOperation,
                                          const OBLError& error, const QVariant& userData)
{
    const PCDeviceSyncRecordPtr record = syncRecordOf(userData);
    if (!record)
        return;
    if (isErrorSet(error)) {
        storeSyncError(*record, error);
        cancel();
        return;
    }
    const PCSyncDevicePtr phone = record->syncDevice();
    const PCDeviceSyncDatabasePtr database = record->syncDatabase();
    if (!playlist || !phone || !database)
        return;
    const QString playlistID = playlist->hostPlaylistID();

    const PCDeviceMediaDataPtr musicRow = phone->deviceMediaDataArray().value(0);
    if (musicRow) {
        PCDeviceMediaSyncOption option = musicRow->syncOption();
        QVariantList synced = option.syncArray();
        if (!synced.contains(QVariant(playlistID))) {
            synced.append(playlistID);
            option.setSyncArray(synced);
            musicRow->setSyncOption(option);
            database->backupSyncDevice(*phone);
        }
    }

    const auto findRow = [&] {
        QString id;
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) { id = playlistRowID(db, playlist->playlistName()); });
        return id;
    };
    const auto updateSyncDate = [&] {
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) { setPlaylistSyncDate(db, playlist); });
    };

    switch (syncOperation) {
    case PlaylistSyncingOperationSyncToDevice: {
        const QString id = findRow();
        if (!id.isEmpty()) {
            // The mapping is replaced whole: a crash midway keeps the old one.
            database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                db.beginTransaction();
                db.executeUpdate(QStringLiteral("DELETE FROM deviceMapPlaylist WHERE playlistID = ?"), {id});
                for (const PCDeviceMusicPtr& song : playlist->deviceMusics()) {
                    if (song)
                        insertMapRow(db, id, song);
                }
                db.commit();
            });
        }
        updatePlaylistMembersInPool(playlist);
        updateSyncDate();
        break;
    }
    case PlaylistSyncingOperationAddMusics: {
        const QString id = findRow();
        if (!id.isEmpty()) {
            database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                for (const PCDeviceMusicPtr& song : playlist->deviceMusics()) {
                    if (!song)
                        continue;
                    QString rowID;
                    {
                        auto rows = db.executeQuery(
                            QStringLiteral("SELECT id FROM deviceMapPlaylist WHERE playlistID = ? AND deviceMediaPath = ?"),
                            {id, song->deviceMediaPath()});
                        if (rows && rows->next())
                            rowID = rows->stringForColumn(QStringLiteral("id"));
                    }
                    if (!rowID.isNull())
                        db.executeUpdate(QStringLiteral("UPDATE deviceMapPlaylist SET musicID = ?, deviceModificationDate = "
                                                        "?,deviceMediaSize = ? WHERE id = ?"),
                                         {song->musicID(), playlistSecondsOf(song->deviceMediaModifiedDate()),
                                          qint64(song->size()), rowID});
                    else
                        insertMapRow(db, id, song);
                }
            });
            updatePlaylistMembersInPool(playlist);
        }
        updateSyncDate();
        break;
    }
    case PlaylistSyncingOperationRemoveMusics: {
        const QString id = findRow();
        if (!id.isEmpty()) {
            database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                for (const PCDeviceMusicPtr& song : playlist->deviceMusics()) {
                    if (song)
                        db.executeUpdate(
                            QStringLiteral("DELETE FROM deviceMapPlaylist WHERE playlistID = ? AND deviceMediaPath = ?"),
                            {id, song->deviceMediaPath()});
                }
            });
            updatePlaylistMembersInPool(playlist);
        }
        updateSyncDate();
        break;
    }
    case PlaylistSyncingOperationDeleteOnDevice: {
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            QList<std::pair<QString, int>> rowsOfName;
            {
                auto rows = db.executeQuery(
                    QStringLiteral("SELECT id,playlistState FROM devicePlaylist WHERE playlistName = ?"),
                    {playlist->playlistName()});
                while (rows && rows->next())
                    rowsOfName.append({rows->stringForColumn(QStringLiteral("id")),
                                       rows->intForColumn(QStringLiteral("playlistState"))});
            }
            for (const auto& [id, state] : rowsOfName) {
                if (state != 0) {
                    db.executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistSyncDate = ? WHERE id = ?"),
                                     {0.0, id});
                } else {
                    db.executeUpdate(QStringLiteral("DELETE FROM devicePlaylist WHERE id = ?"), {id});
                    db.executeUpdate(QStringLiteral("DELETE FROM devicePlaylistIDs WHERE playlistID = ?"), {id});
                }
                db.executeUpdate(QStringLiteral("DELETE FROM deviceMapPlaylist WHERE playlistID = ?"), {id});
            }
            const auto pool = PCMapPool::sharedPCMapPool();
            QList<PCMapItem> items;
            for (const PCDeviceMusicPtr& song : playlist->musics()) {
                if (!song)
                    continue;
                if (const auto item = PCMapPool::mediaFromCollection(song->mediaID(), 0))
                    items.append(item);
                QStringList others;
                {
                    auto rows = db.executeQuery(
                        QStringLiteral("SELECT playlistID,musicID FROM devicePlaylistIDs WHERE musicID = ?"),
                        {song->mediaID()});
                    while (rows && rows->next()) {
                        const QString other = rows->stringForColumn(QStringLiteral("playlistID"));
                        if (other != playlistID)
                            others.append(other);
                    }
                }
                for (const QString& other : others) {
                    auto related = std::make_shared<PCPlaylist>();
                    related->setHostPlaylistID(other);
                    pool->updatePlaylistStatus(QList<PCPlaylistPtr>{related});
                }
            }
            if (!items.isEmpty())
                pool->updateMusicStatusInPlaylist(items, true);
        });
        if (musicRow) {
            PCDeviceMediaSyncOption option = musicRow->syncOption();
            QVariantList synced = option.syncArray();
            synced.removeAll(QVariant(playlistID));
            option.setSyncArray(synced);
            musicRow->setSyncOption(option);
            database->backupSyncDevice(*phone);
        }
        break;
    }
    default:
        break;
    }
    PCMapPool::sharedPCMapPool()->updatePlaylistStatus(QList<PCPlaylistPtr>{playlist});
}
