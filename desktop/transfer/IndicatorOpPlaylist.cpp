// The playlist tasks of the transfer operation and the playlist sync's
// callbacks, which keep the phone's sync database in step with the phone.
#include "IndicatorOp.h"

#include "DCError.h"
#include "OBLLocalization.h"
#include "PCCoreDataMgr.h"
#include "PCDevice.h"
#include "PCDeviceOperation.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncRecord.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCPlaylistTransferSteps.h"
#include "PCSyncDevice.h"


namespace {

using namespace PCPlaylistTransferSteps;

// Once a song failed, the sync ends with "user cancelled" because the engine
// stopped it: that must not hide the failure the user is to be told of.
// The engine's playlist tasks use the database of the phone's sync engine.
PlaylistTask enginePlaylistTaskOf(const QVariantMap& task)
{
    return playlistTaskOf(task, [](const PCSyncDevicePtr& phone) { return phone->deviceOperation()->deviceSyncDatabase(); });
}

} // namespace

bool IndicatorOp::_sendPlaylist(const QVariantMap& task)
{
    if (task.isEmpty())
        return false;
    const std::scoped_lock monitor(m_monitor);
    const PlaylistTask started = enginePlaylistTaskOf(task);
    const auto& [phone, device, record, syncUserData] = started;
    const PCDeviceSyncDatabasePtr& database = started.database();
    const QStringList musics = task.value(PCDeviceTaskKey::musics).toStringList();
    const auto cancelled = [this] { return isCancelled(); };

    if (!device) {
        // Nothing can be synced without the phone's device object.
    } else if (task.value(PCDeviceTaskKey::syncWholePlaylist).toBool()) {
        if (database) {
            const QStringList names = task.value(PCDeviceTaskKey::playlists).toStringList();
            database->executeSqlIngBlock(
                [&](PCDeviceSyncDatabase& db) { record->setSyncItems(memberCountOfNames(db, names) + names.size()); });
            device->devicePlaylists(true);
            for (qsizetype k = 1; k <= names.size() && !isCancelled(); ++k) {
                setProcess(PCDeviceTaskTypeSyncPlaylist, float(k) / float(names.size()));
                PCPlaylistPtr playlist;
                database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                    playlist = playlistRecordNamed(db, names.at(k - 1), false);
                    if (playlist)
                        playlist->setMusics(membersOf(db, playlist->hostPlaylistID(), false, cancelled));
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
        const PCPlaylistPtr playlist =
            playlistWithSongs(database, name, musics, *record, "syncDevicePlaylistThread");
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
    const PlaylistTask started = enginePlaylistTaskOf(task);
    const auto& [phone, device, record, syncUserData] = started;
    const PCDeviceSyncDatabasePtr& database = started.database();
    const auto cancelled = [this] { return isCancelled(); };
    qsizetype count = 0;

    if (device && database && task.value(PCDeviceTaskKey::removeWholePlaylist).toBool()) {
        const QStringList names = task.value(PCDeviceTaskKey::playlists).toStringList();
        count = names.size();
        database->executeSqlIngBlock(
            [&](PCDeviceSyncDatabase& db) { record->setSyncItems(memberCountOfNames(db, names) + names.size()); });
        device->devicePlaylists(true);
        for (qsizetype i = 0; i < count && !isCancelled(); ++i) {
            // The whole deletion holds the database: the callbacks' own
            // blocks re-enter it on this thread.
            database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                const PCPlaylistPtr playlist = playlistRecordNamed(db, names.at(i), true);
                if (!playlist)
                    return;
                playlist->setMusics(membersOf(db, playlist->hostPlaylistID(), true, cancelled));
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
            const PCPlaylistPtr playlist = playlistWithSongs(db, name, musics, *record, "removeDevicePlaylistThread");
            if (playlist && !isCancelled()) {
                device->devicePlaylists(true);
                device->syncPlaylist(playlist, phone->deviceStorage(), 4, true, this, syncUserData);
            }
        });
    }

    if (device && device->available())
        phone->updateDeviceStorage();
    if (!isCancelled()) {
        _postNotification(progressUpdate(count, count,
                                         OBLLocalization::localizedString(QStringLiteral("Removing_Content"), {},
                                                                          QStringLiteral(""))));
    }

    const QVariant userData = task.value(PCDeviceTaskKey::userData);
    QVariantMap result;
    if (holdsElements(userData))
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
    prepareSong(*record, song, syncOperation);
    return true;
}

void IndicatorOp::synced(const PCDeviceMusicPtr& song, const PCPlaylistPtr&, qint64, qint64, const OBLError& error,
                         int syncOperation, const QVariant& userData)
{
    const PCDeviceSyncRecordPtr record = syncRecordOf(userData);
    if (!record)
        return;
    record->setSyncingItem(record->syncingItem() + 1);
    _postNotification(progressUpdate(record->syncingItem(), record->syncItems(), syncedTitle(syncOperation)));
    if (isErrorSet(error)) {
        storeSyncError(*record, error);
        cancel();
        return;
    }
    recordSyncedSong(*record, song, syncOperation);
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
    finishPlaylist(*record, playlist, syncOperation);
}
