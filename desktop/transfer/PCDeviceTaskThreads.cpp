// The runner's thread forms of the four transfers: the engine's media and
// playlist work on a thread of their own, reporting to a progress window
// through notifications, with the runner's cancel mark in place of the
// operation's cancellation and no gallery events kept in step.
#include "PCDeviceTask.h"

#include "DCCommonUtility.h"
#include "DCError.h"
#include "DevicePlaylist.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "PCCoreDataMgr.h"
#include "PCDevice.h"
#include "PCDeviceMedia.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMusic.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCDeviceSyncRecord.h"
#include "PCMediaFile.h"
#include "PCPlaylist.h"
#include "PCSyncDevice.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include "OBLClock.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCLogControl.h"

#include <QDateTime>
#include <QFileInfo>

#include <chrono>

namespace {

// The keys of a thread's result beside those of the engine: the task's
// phone, so that its finish resets that phone and no other.
const QString kResultDevice = QStringLiteral("device");
const QString kResultError = QStringLiteral("error");
const QString kResultMusic = QStringLiteral("music");

using PhonePtr = PCDeviceTask::PhonePtr;

QString sendingTitle()
{
    return OBLLocalization::localizedString(QStringLiteral("Sending_File_To_Device"), {},
                                            QStringLiteral("Sending file to device..."));
}

QString removingTitle()
{
    return OBLLocalization::localizedString(QStringLiteral("Removing_Content"));
}

double secondsOf(const QDateTime& date)
{
    return date.isValid() ? double(date.toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

QDateTime dateOfSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0), Qt::UTC);
}

void pauseAfterTask()
{
    OBLClock::current()->sleepFor(std::chrono::milliseconds(200));
}

// The database the phone's sync engine holds, else the manager's for it.
PCDeviceSyncDatabasePtr engineDatabaseOf(const PhonePtr& phone)
{
    if (!phone)
        return nullptr;
    if (const auto& operation = phone->deviceOperation())
        if (auto database = operation->deviceSyncDatabase())
            return database;
    return PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDB(phone->deviceUUID());
}

bool hasElements(const QVariant& userData)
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
    return {{QStringLiteral("notification"), PC_NOTIFICATION_PROGRESSBAR_UPDATE},
            {QStringLiteral("object"),
             QVariantMap{{QStringLiteral("CurrentIndex"), current},
                         {QStringLiteral("TotalCount"), total},
                         {QStringLiteral("title"), title}}}};
}

// The sent file's localDevice row: updated when the library ID has one,
// else added.
void recordSentFile(PCDeviceSyncDatabase& db, const PCDeviceMediaPtr& media)
{
    bool exists = false;
    {
        auto rows = db.executeQuery(QStringLiteral("SELECT localFileID FROM localDevice WHERE localFileID = ?"),
                                    {media->mediaID()});
        exists = rows && rows->next();
    }
    if (exists)
        db.updateLocalDevice(media->deviceMediaPath(), secondsOf(media->deviceMediaModifiedDate()), media->mediaID());
    else
        db.insertIntoLocalDevice(media->mediaID(), media->hostMediaPath(), secondsOf(media->hostMediaModifiedDate()),
                                 media->deviceMediaPath(), secondsOf(media->deviceMediaModifiedDate()), QString());
}

// A playlist's state-1 row by name, as the sync's record; null when none.
// Songs: the members of devicePlaylistIDs, unless withMembers is false.
PCPlaylistPtr playlistRecordNamed(PCDeviceSyncDatabase& db, const QString& name, bool isDeleted)
{
    auto rows = db.executeQuery(QStringLiteral("SELECT * FROM devicePlaylist WHERE playlistName = ? AND playlistState = ?"),
                                {name, 1});
    if (!rows || !rows->next())
        return nullptr;
    auto playlist = std::make_shared<PCPlaylist>();
    playlist->setIsDeleted(isDeleted);
    playlist->setHostPlaylistID(rows->stringForColumn(QStringLiteral("id")));
    playlist->setDevicePlaylistID(rows->longLongIntForColumn(QStringLiteral("devicePlaylistID")));
    playlist->setPlaylistName(rows->stringForColumn(QStringLiteral("playlistName")));
    playlist->setLastSyncedDate(QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    playlist->setHostLastModifiedDate(dateOfSeconds(rows->doubleForColumn(QStringLiteral("playlistModificationDate"))));
    return playlist;
}

// One song record per devicePlaylistIDs row; with localPaths also the
// paths and dates of the song's localDevice row.
QList<PCDeviceMusicPtr> membersOf(PCDeviceSyncDatabase& db, const QString& playlistID, bool localPaths,
                                  const std::function<bool()>& cancelled)
{
    QStringList ids;
    {
        auto rows = db.executeQuery(QStringLiteral("SELECT * FROM devicePlaylistIDs WHERE playlistID = ?"),
                                    {playlistID});
        while (rows && rows->next() && !cancelled())
            ids.append(rows->stringForColumn(QStringLiteral("musicID")));
    }
    QList<PCDeviceMusicPtr> songs;
    for (const QString& id : ids) {
        auto song = std::make_shared<PCDeviceMusic>();
        song->setMediaID(id);
        if (localPaths) {
            song->setType(1);
            auto local = db.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE localFileID = ?"), {id});
            if (local && local->next()) {
                song->setHostMediaPath(local->stringForColumn(QStringLiteral("localFilePath")));
                song->setDeviceMediaPath(local->stringForColumn(QStringLiteral("deviceFilePath")));
                song->setHostMediaModifiedDate(
                    dateOfSeconds(local->doubleForColumn(QStringLiteral("localModificationDate"))));
                song->setDeviceMediaModifiedDate(
                    dateOfSeconds(local->doubleForColumn(QStringLiteral("deviceModificationDate"))));
            }
        }
        songs.append(song);
    }
    return songs;
}

qint64 memberCountOfNamed(PCDeviceSyncDatabase& db, const QString& name)
{
    QString id;
    {
        auto rows = db.executeQuery(QStringLiteral("SELECT id FROM devicePlaylist WHERE playlistName = ? AND playlistState = ?"),
                                    {name, 1});
        if (!rows || !rows->next())
            return 0;
        id = rows->stringForColumn(QStringLiteral("id"));
    }
    auto rows = db.executeQuery(QStringLiteral("SELECT COUNT(*) AS count FROM devicePlaylistIDs WHERE playlistID = ?"),
                                {id});
    return rows && rows->next() ? rows->longLongIntForColumn(QStringLiteral("count")) : 0;
}

QList<PCDeviceMusicPtr> songsOfIDs(const QStringList& ids)
{
    QList<PCDeviceMusicPtr> songs;
    for (const QString& id : ids) {
        auto song = std::make_shared<PCDeviceMusic>();
        song->setMediaID(id);
        songs.append(song);
    }
    return songs;
}

PCDeviceSyncRecordPtr recordOf(const QVariant& userData)
{
    return userData.value<PCDeviceSyncRecordPtr>();
}

// The library items of a playlist's songs (songs without one are skipped).
QList<PCMapItem> libraryItemsOf(const QList<PCDeviceMusicPtr>& songs)
{
    QList<PCMapItem> items;
    for (const auto& song : songs) {
        if (!song)
            continue;
        if (auto file = PCMapPool::mediaFromCollection(song->mediaID(), 0))
            items.append(file);
    }
    return items;
}

void poolStepOf(const PCPlaylistPtr& playlist)
{
    const QList<PCMapItem> items = libraryItemsOf(playlist->musics());
    if (!items.isEmpty())
        PCMapPool::sharedPCMapPool()->updateMusicStatusInPlaylist(items, true);
}

QString stateOnePlaylistID(PCDeviceSyncDatabase& db, const QString& name)
{
    auto rows = db.executeQuery(QStringLiteral("SELECT id FROM devicePlaylist WHERE playlistName = ? AND playlistState = ?"),
                                {name, 1});
    return rows && rows->next() ? rows->stringForColumn(QStringLiteral("id")) : QString();
}

bool insertMapRow(PCDeviceSyncDatabase& db, const QString& playlistID, const PCDeviceMusicPtr& song)
{
    return db.executeUpdate(
        QStringLiteral("INSERT INTO deviceMapPlaylist (id,playlistID,musicID,deviceMediaPath,deviceModificationDate,"
                       "deviceMediaSize) VALUES(?,?,?,?,?,?)"),
        {DCCommonUtility::createUUID(), playlistID, song->musicID(), song->deviceMediaPath(),
         secondsOf(song->deviceMediaModifiedDate()), qint64(song->size())});
}

void updateSyncDate(PCDeviceSyncDatabase& db, const PCPlaylistPtr& playlist)
{
    db.executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistSyncDate = ? WHERE id = ?"),
                     {secondsOf(playlist->lastSyncedDate()), playlist->hostPlaylistID()});
}

// The music option's list of playlists on the phone, changed and saved.
void keepSyncedPlaylist(const PCDeviceSyncRecordPtr& record, const QString& playlistID, bool onPhone)
{
    const PhonePtr phone = record->syncDevice();
    if (!phone || phone->deviceMediaDataArray().isEmpty())
        return;
    const PCDeviceMediaDataPtr music = phone->deviceMediaDataArray().at(0);
    PCDeviceMediaSyncOption option = music->syncOption();
    QVariantList synced = option.syncArray();
    const bool listed = synced.contains(QVariant(playlistID));
    if (listed == onPhone)
        return;
    if (onPhone)
        synced.append(playlistID);
    else
        synced.removeAll(QVariant(playlistID));
    option.setSyncArray(synced);
    music->setSyncOption(option);
    if (record->syncDatabase())
        record->syncDatabase()->backupSyncDevice(*phone);
}

} // namespace

void PCDeviceTask::postNotification(const QVariantMap& notification)
{
    // The engine's post: the same object form for every progress observer.
    IndicatorOp::_postNotification(notification);
}

void PCDeviceTask::startTaskThread(qint32 taskType, const QVariantMap& task)
{
    void (PCDeviceTask::*body)(const QVariantMap&) = nullptr;
    switch (taskType) {
    case PCDeviceTaskTypeSendMedia:
        body = &PCDeviceTask::sendDeviceThread;
        break;
    case PCDeviceTaskTypeSyncPlaylist:
        body = &PCDeviceTask::syncDevicePlaylistThread;
        break;
    case PCDeviceTaskTypeRemoveMedia:
        body = &PCDeviceTask::removeDeviceThread;
        break;
    case PCDeviceTaskTypeRemovePlaylist:
        body = &PCDeviceTask::removeDevicePlaylistThread;
        break;
    default:
        return;
    }
    {
        const std::scoped_lock lock(m_cancelConditionLock);
        m_isCancel = false;
        m_isTaskRunning = true;
    }
    // The dictionary shares its texts and lists with the caller's copies:
    // it goes back to the main thread to be released there, after the body.
    auto held = std::make_shared<QVariantMap>(task);
    const std::scoped_lock lock(m_threadsLock);
    m_threads.emplace_back([this, body, held]() mutable {
        (this->*body)(*held);
        OBLMainThread::async([released = std::move(held)] {});
    });
}

void PCDeviceTask::joinTaskThreads()
{
    std::vector<std::thread> threads;
    {
        const std::scoped_lock lock(m_threadsLock);
        threads.swap(m_threads);
    }
    for (auto& thread : threads)
        if (thread.joinable())
            thread.join();
}

void PCDeviceTask::threadEnded(const char* closingLog)
{
    PCLogControl::outputLog("%s", closingLog);
    std::vector<std::shared_ptr<PCDeviceTaskMainWaiter>> waiters;
    {
        const std::scoped_lock lock(m_cancelConditionLock);
        m_isTaskRunning = false;
        ++m_finishCount;
        waiters = m_mainWaiters;
    }
    m_cancelCondition.notify_all();
    wakeMainWaiters(waiters);
}

// The media threads.

void PCDeviceTask::sendDeviceThread(const QVariantMap& task)
{
    postNotification({{QStringLiteral("notification"), PC_NOTIFICATION_PROGRESSBAR_STARTED},
                      {QStringLiteral("object"), QVariantMap{{QStringLiteral("delegate"),
                                                              QVariant::fromValue(weak_from_this())},
                                                             {QStringLiteral("title"), sendingTitle()}}}});
    const PhonePtr phone = task.value(PCDeviceTaskKey::device).value<PhonePtr>();
    const MediaList media = task.value(PCDeviceTaskKey::media).value<MediaList>();
    const QVariant userData = task.value(PCDeviceTaskKey::userData);
    QVariantMap result;
    if (userData.isValid())
        result.insert(PCDeviceTaskKey::userData, userData);
    result.insert(kResultDevice, QVariant::fromValue(phone));

    const PCDevicePtr phoneDevice = phone ? phone->device() : nullptr;
    const PCDeviceSyncDatabasePtr db =
        phone ? PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone->deviceUUID()) : nullptr;
    bool failed = false;
    const qint64 count = media.size();
    for (qint64 i = 0; i < count && phoneDevice && !isCancel(); ++i) {
        const PCDeviceMediaPtr& record = media.at(i);
        OBLError error;
        if (phoneDevice->sendMedia(record, phone->deviceStorage(), this, &error)) {
            if (db)
                db->executeSqlIngBlock([&](PCDeviceSyncDatabase& database) { recordSentFile(database, record); });
        } else if (isErrorSet(error)) {
            phone->updateDeviceStorage();
            PCLogControl::outputLog("sendMedia %s failed. error[%s]", qPrintable(record->description()),
                                    qPrintable(error.localizedDescription()));
            result.insert(kResultError, QVariant::fromValue(error));
            failed = true;
            break;
        }
        postNotification(progressUpdate(i, count, sendingTitle()));
    }
    if (!failed) {
        if (phone)
            phone->updateDeviceStorage();
        if (!isCancel())
            postNotification(progressUpdate(count, count, sendingTitle()));
        pauseAfterTask();
    }
    OBLMainThread::async([self = shared_from_this(), result] { self->sendMediaFinished(result); });
    threadEnded("PCDeviceTask: sendDeviceThread");
}

void PCDeviceTask::removeDeviceThread(const QVariantMap& task)
{
    postNotification({{QStringLiteral("notification"), PC_NOTIFICATION_PROGRESSBAR_STARTED},
                      {QStringLiteral("object"), QVariantMap{{QStringLiteral("delegate"),
                                                              QVariant::fromValue(weak_from_this())},
                                                             {QStringLiteral("title"), removingTitle()}}}});
    const PhonePtr phone = task.value(PCDeviceTaskKey::device).value<PhonePtr>();
    const MediaList media = task.value(PCDeviceTaskKey::media).value<MediaList>();
    const QVariant userData = task.value(PCDeviceTaskKey::userData);
    QVariantMap result;
    if (userData.isValid())
        result.insert(PCDeviceTaskKey::userData, userData);
    result.insert(kResultDevice, QVariant::fromValue(phone));

    const PCDevicePtr phoneDevice = phone ? phone->device() : nullptr;
    const PCDeviceSyncDatabasePtr db = engineDatabaseOf(phone);
    bool failed = false;
    const qint64 count = media.size();
    for (qint64 i = 0; i < count && phoneDevice && !isCancel(); ++i) {
        const PCDeviceMediaPtr& record = media.at(i);
        OBLError error;
        if (!phoneDevice->removeMedia(record, phone->deviceStorage(), this, &error)) {
            phone->updateDeviceStorage();
            PCLogControl::outputLog("removeDeviceThread %s failed. error[%s]", qPrintable(record->description()),
                                    qPrintable(isErrorSet(error) ? error.localizedDescription() : QString()));
            if (isErrorSet(error))
                result.insert(kResultError, QVariant::fromValue(error));
            failed = true;
            break;
        }
        if (db)
            db->deleteFromLocalDeviceWithLocalID(record->mediaID());
        postNotification(progressUpdate(i, count, removingTitle()));
    }
    if (!failed) {
        if (phone)
            phone->updateDeviceStorage();
        if (!isCancel())
            postNotification(progressUpdate(count, count, removingTitle()));
        pauseAfterTask();
    }
    OBLMainThread::async([self = shared_from_this(), result] { self->removeMediaFinished(result); });
    threadEnded("PCDeviceTask: removeMediaFinished");
}

// The playlist threads.

void PCDeviceTask::syncDevicePlaylistThread(const QVariantMap& task)
{
    postNotification({{QStringLiteral("notification"), PC_NOTIFICATION_PROGRESSBAR_STARTED},
                      {QStringLiteral("object"), QVariantMap{{QStringLiteral("delegate"),
                                                              QVariant::fromValue(weak_from_this())},
                                                             {QStringLiteral("title"), sendingTitle()}}}});
    const PhonePtr phone = task.value(PCDeviceTaskKey::device).value<PhonePtr>();
    const PCDevicePtr phoneDevice = phone ? phone->device() : nullptr;
    const QStringList musics = task.value(PCDeviceTaskKey::musics).toStringList();
    const auto record = std::make_shared<PCDeviceSyncRecord>();
    record->setSyncDatabase(engineDatabaseOf(phone));
    record->setSyncDevice(phone);
    const PCDeviceSyncDatabasePtr db = record->syncDatabase();
    const auto cancelled = [this] { return isCancel(); };
    const QVariant syncUserData = QVariant::fromValue(record);

    if (task.value(PCDeviceTaskKey::syncWholePlaylist).toBool()) {
        const QStringList names = task.value(PCDeviceTaskKey::playlists).toStringList();
        if (db && phoneDevice) {
            QList<PCPlaylistPtr> playlists;
            db->executeSqlIngBlock([&](PCDeviceSyncDatabase& database) {
                qint64 total = 0;
                for (const QString& name : names)
                    total += memberCountOfNamed(database, name);
                record->setSyncItems(total);
                for (const QString& name : names) {
                    if (cancelled())
                        break;
                    if (auto playlist = playlistRecordNamed(database, name, false))
                        playlists.append(playlist);
                }
            });
            for (const PCPlaylistPtr& playlist : playlists) {
                if (cancelled())
                    break;
                db->executeSqlIngBlock([&](PCDeviceSyncDatabase& database) {
                    playlist->setMusics(membersOf(database, playlist->hostPlaylistID(), false, cancelled));
                });
                if (cancelled())
                    break;
                phoneDevice->devicePlaylists(true);
                phoneDevice->syncPlaylist(playlist, phone->deviceStorage(), 1, false, this, syncUserData);
            }
        }
    } else {
        const QString name = task.value(PCDeviceTaskKey::playlistName).toString();
        PCPlaylistPtr playlist;
        if (db) {
            db->executeSqlIngBlock([&](PCDeviceSyncDatabase& database) {
                playlist = playlistRecordNamed(database, name, false);
                if (!playlist)
                    return;
                playlist->setMusics(songsOfIDs(musics));
                record->setSyncItems(musics.size());
            });
        }
        if (!playlist)
            PCLogControl::outputLog("syncDevicePlaylistThread: cannot find playlist[%s] in devicePlaylist",
                                    qPrintable(name));
        if (playlist && phoneDevice && !cancelled()) {
            phoneDevice->devicePlaylists(true);
            phoneDevice->syncPlaylist(playlist, phone->deviceStorage(), 3, false, this, syncUserData);
        }
    }

    if (phone)
        phone->updateDeviceStorage();
    PCMapPool::clearMediaCollection(0);
    PCCoreDataMgr::sharedPCCoreDataMgr()->save(m_deviceManagedObjectContext, nullptr);
    m_deviceManagedObjectContext.reset();

    const QVariant userData = task.value(PCDeviceTaskKey::userData);
    const bool failed = isErrorSet(record->syncError());
    QVariantMap result;
    if (userData.isValid())
        result.insert(PCDeviceTaskKey::userData, userData);
    if (failed) {
        result.insert(kResultError, QVariant::fromValue(record->syncError()));
        result.insert(kResultMusic, musics);
    }
    result.insert(kResultDevice, QVariant::fromValue(phone));
    OBLMainThread::async([self = shared_from_this(), result] { self->sendPlaylistFinished(result); });
    threadEnded("PCDeviceTask: sendPlaylistFinished");
}

void PCDeviceTask::removeDevicePlaylistThread(const QVariantMap& task)
{
    postNotification({{QStringLiteral("notification"), PC_NOTIFICATION_PROGRESSBAR_STARTED},
                      {QStringLiteral("object"), QVariantMap{{QStringLiteral("delegate"),
                                                              QVariant::fromValue(weak_from_this())},
                                                             {QStringLiteral("title"), removingTitle()}}}});
    const PhonePtr phone = task.value(PCDeviceTaskKey::device).value<PhonePtr>();
    const PCDevicePtr phoneDevice = phone ? phone->device() : nullptr;
    const auto record = std::make_shared<PCDeviceSyncRecord>();
    record->setSyncDatabase(engineDatabaseOf(phone));
    record->setSyncDevice(phone);
    const PCDeviceSyncDatabasePtr db = record->syncDatabase();
    const auto cancelled = [this] { return isCancel(); };
    const QVariant syncUserData = QVariant::fromValue(record);
    qint64 count = 0;

    if (task.value(PCDeviceTaskKey::removeWholePlaylist).toBool()) {
        const QStringList names = task.value(PCDeviceTaskKey::playlists).toStringList();
        count = names.size();
        if (db && phoneDevice) {
            db->executeSqlIngBlock([&](PCDeviceSyncDatabase& database) {
                qint64 total = 0;
                for (const QString& name : names)
                    total += memberCountOfNamed(database, name);
                record->setSyncItems(total);
            });
            for (const QString& name : names) {
                if (cancelled())
                    break;
                PCPlaylistPtr playlist;
                db->executeSqlIngBlock(
                    [&](PCDeviceSyncDatabase& database) { playlist = playlistRecordNamed(database, name, true); });
                if (!playlist)
                    continue;
                db->executeSqlIngBlock([&](PCDeviceSyncDatabase& database) {
                    playlist->setMusics(membersOf(database, playlist->hostPlaylistID(), true, cancelled));
                });
                if (cancelled())
                    break;
                phoneDevice->devicePlaylists(true);
                phoneDevice->syncPlaylist(playlist, phone->deviceStorage(), 2, true, this, syncUserData);
            }
        }
    } else {
        const QString name = task.value(PCDeviceTaskKey::playlistName).toString();
        const QStringList musics = task.value(PCDeviceTaskKey::musics).toStringList();
        PCPlaylistPtr playlist;
        if (db) {
            db->executeSqlIngBlock([&](PCDeviceSyncDatabase& database) {
                playlist = playlistRecordNamed(database, name, false);
                if (!playlist)
                    return;
                playlist->setMusics(songsOfIDs(musics));
                record->setSyncItems(musics.size());
            });
        }
        if (!playlist)
            PCLogControl::outputLog("removeDevicePlaylistThread: cannot find playlist[%s] in devicePlaylist",
                                    qPrintable(name));
        if (playlist && phoneDevice && !cancelled()) {
            phoneDevice->devicePlaylists(true);
            phoneDevice->syncPlaylist(playlist, phone->deviceStorage(), 4, true, this, syncUserData);
        }
    }

    if (phone)
        phone->updateDeviceStorage();
    if (!cancelled())
        postNotification(progressUpdate(count, count, removingTitle()));
    pauseAfterTask();

    // Removal errors stop the work but are never reported.
    const QVariant userData = task.value(PCDeviceTaskKey::userData);
    QVariantMap result;
    if (hasElements(userData))
        result.insert(PCDeviceTaskKey::userData, userData);
    result.insert(kResultDevice, QVariant::fromValue(phone));
    OBLMainThread::async([self = shared_from_this(), result] { self->removePlaylistFinished(result); });
    threadEnded("PCDeviceTask: removePlaylistFinished");
}

// Finishing steps, on the main thread.

namespace {

void finishOnPhone(PCDeviceTask& runner, const QVariantMap& result)
{
    runner.postNotification({{QStringLiteral("notification"), PC_NOTIFICATION_PROGRESSBAR_FINISHED}});
    PhonePtr phone = result.value(kResultDevice).value<PhonePtr>();
    if (!phone)
        phone = runner.currentDevice();
    if (phone)
        phone->setSendState(0);
}

void reportErrorOf(PCDeviceTask& runner, qint32 taskType, const QVariantMap& result, bool withMusic)
{
    if (!result.contains(kResultError))
        return;
    QVariantMap errorDictionary{{QStringLiteral("taskType"), taskType}, {kResultError, result.value(kResultError)}};
    if (withMusic)
        errorDictionary.insert(kResultMusic, result.value(kResultMusic));
    runner.processTaskError(errorDictionary);
}

} // namespace

void PCDeviceTask::sendMediaFinished(const QVariantMap& result)
{
    reportErrorOf(*this, PCDeviceTaskTypeSendMedia, result, false);
    const auto items = result.value(PCDeviceTaskKey::userData).value<QList<PCMapItem>>();
    if (!items.isEmpty()) {
        const auto pool = PCMapPool::sharedPCMapPool();
        pool->updateMediasMapStatus(items, true);
        pool->updatePlaylistStatusWithMusics(items);
    }
    finishOnPhone(*this, result);
}

void PCDeviceTask::removeMediaFinished(const QVariantMap& result)
{
    reportErrorOf(*this, PCDeviceTaskTypeRemoveMedia, result, false);
    const auto items = result.value(PCDeviceTaskKey::userData).value<QList<PCMapItem>>();
    if (!items.isEmpty())
        PCMapPool::sharedPCMapPool()->updateMediasMapStatus(items, true);
    finishOnPhone(*this, result);
}

void PCDeviceTask::sendPlaylistFinished(const QVariantMap& result)
{
    reportErrorOf(*this, PCDeviceTaskTypeSyncPlaylist, result, true);
    finishOnPhone(*this, result);
}

void PCDeviceTask::removePlaylistFinished(const QVariantMap& result)
{
    reportErrorOf(*this, PCDeviceTaskTypeRemovePlaylist, result, false);
    finishOnPhone(*this, result);
}

void PCDeviceTask::processTaskError(const QVariantMap& errorDictionary)
{
    IndicatorOp::_processTaskError(errorDictionary);
}

// The playlist sync's callbacks.

bool PCDeviceTask::answers(DevicePlaylistSyncDelegate::Method method) const
{
    return method == DevicePlaylistSyncDelegate::Method::deviceMapPlaylistsUpdated;
}

bool PCDeviceTask::answers(MapStatusUpdatedDelegate::Method method) const
{
    return method == MapStatusUpdatedDelegate::Method::deviceMapPlaylistsUpdated;
}

void PCDeviceTask::playlistSyncingDidStart(const PCPlaylistPtr&, int, const QVariant&) {}

bool PCDeviceTask::syncing(const PCDeviceMusicPtr& song, const PCPlaylistPtr&, qint64, qint64, int syncOperation,
                           const QVariant& userData)
{
    const PCDeviceSyncRecordPtr record = recordOf(userData);
    if (isCancel() || !song || !record)
        return false;
    if ((syncOperation == 1 || syncOperation == 3 || syncOperation == 4) && record->syncDatabase()) {
        record->syncDatabase()->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            auto rows = db.executeQuery(
                QStringLiteral("SELECT * FROM localDevice WHERE (localFileID = ? AND fileGroup = ?)"),
                {song->mediaID(), QString()});
            if (rows && rows->next()) {
                song->setType(1);
                song->setHostMediaPath(rows->stringForColumn(QStringLiteral("localFilePath")));
                song->setHostMediaModifiedDate(
                    dateOfSeconds(rows->doubleForColumn(QStringLiteral("localModificationDate"))));
                song->setDeviceMediaPath(rows->stringForColumn(QStringLiteral("deviceFilePath")));
                song->setDeviceMediaModifiedDate(
                    dateOfSeconds(rows->doubleForColumn(QStringLiteral("deviceModificationDate"))));
                return;
            }
            rows.close();
            const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
            const auto files = store->fetchMediaFiles(store->contextForCurrentThread(),
                                                      VLPredicate::equal(QStringLiteral("mediaID"), song->mediaID()),
                                                      {}, 1);
            if (files.isEmpty())
                return;
            const auto& file = files.first();
            const QString mediaPath = file->mediaPath().value_or(QString());
            song->setType(1);
            song->setHostMediaPath(mediaPath);
            song->setHostMediaModifiedDate(file->mediaDate().value_or(QDateTime()));
            song->setDeviceMediaPath(QStringLiteral("@") + QFileInfo(mediaPath).path());
        });
    }
    return true;
}

void PCDeviceTask::synced(const PCDeviceMusicPtr& song, const PCPlaylistPtr&, qint64, qint64, const OBLError& error,
                          int syncOperation, const QVariant& userData)
{
    const PCDeviceSyncRecordPtr record = recordOf(userData);
    if (!record)
        return;
    record->setSyncingItem(record->syncingItem() + 1);
    postNotification(progressUpdate(record->syncingItem(), record->syncItems(),
                                    syncOperation == 4 || syncOperation == 6
                                        ? OBLLocalization::localizedString(QStringLiteral("Removing_Content"), {},
                                                                           QStringLiteral("Removing..."))
                                        : sendingTitle()));
    if (isErrorSet(error)) {
        record->setSyncError(error);
        setCancelled();
        return;
    }
    if ((syncOperation != 1 && syncOperation != 3) || !song || !record->syncDatabase())
        return;
    record->syncDatabase()->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        QString localFileID;
        bool found = false;
        {
            auto rows = db.executeQuery(QStringLiteral("SELECT localFileID FROM localDevice WHERE deviceFilePath = ?"),
                                        {song->deviceMediaPath()});
            if (rows && rows->next()) {
                found = true;
                localFileID = rows->stringForColumn(QStringLiteral("localFileID"));
            }
        }
        if (found)
            db.updateLocalDevice(song->hostMediaPath(), secondsOf(song->hostMediaModifiedDate()),
                                 secondsOf(song->deviceMediaModifiedDate()), localFileID);
        else
            db.insertIntoLocalDevice(song->mediaID(), song->hostMediaPath(), secondsOf(song->hostMediaModifiedDate()),
                                     song->deviceMediaPath(), secondsOf(song->deviceMediaModifiedDate()), QString());
    });
}

void PCDeviceTask::playlistSyncingFinished(const PCPlaylistPtr& playlist, qint64, int syncOperation,
                                           const OBLError& error, const QVariant& userData)
{
    const PCDeviceSyncRecordPtr record = recordOf(userData);
    if (!record || !playlist)
        return;
    if (isErrorSet(error)) {
        record->setSyncError(error);
        setCancelled();
        return;
    }
    keepSyncedPlaylist(record, playlist->hostPlaylistID(), true);
    const PCDeviceSyncDatabasePtr db = record->syncDatabase();
    if (db) {
        switch (syncOperation) {
        case 1:
        case 3:
        case 4: {
            bool found = false;
            // The playlist's phone mapping follows the phone, as one unit:
            // a copy replaces it, an addition upserts by phone path, a
            // removal drops the songs that left.
            db->executeSqlIngBlock([&](PCDeviceSyncDatabase& database) {
                const QString id = stateOnePlaylistID(database, playlist->playlistName());
                if (id.isEmpty())
                    return;
                found = true;
                const bool inTransaction = database.beginTransaction();
                if (syncOperation == 1)
                    database.executeUpdate(QStringLiteral("DELETE FROM deviceMapPlaylist WHERE playlistID = ?"), {id});
                for (const PCDeviceMusicPtr& song : playlist->deviceMusics()) {
                    if (syncOperation == 1) {
                        insertMapRow(database, id, song);
                    } else if (syncOperation == 3) {
                        QString rowID;
                        {
                            auto rows = database.executeQuery(
                                QStringLiteral("SELECT id FROM deviceMapPlaylist WHERE playlistID = ? AND deviceMediaPath = ?"),
                                {id, song->deviceMediaPath()});
                            if (rows && rows->next())
                                rowID = rows->stringForColumn(QStringLiteral("id"));
                        }
                        if (rowID.isEmpty())
                            insertMapRow(database, id, song);
                        else
                            database.executeUpdate(
                                QStringLiteral("UPDATE deviceMapPlaylist SET musicID = ?, deviceModificationDate = "
                                               "?,deviceMediaSize = ? WHERE id = ?"),
                                {song->musicID(), secondsOf(song->deviceMediaModifiedDate()), qint64(song->size()),
                                 rowID});
                    } else {
                        database.executeUpdate(
                            QStringLiteral("DELETE FROM deviceMapPlaylist WHERE playlistID = ? AND deviceMediaPath = ?"),
                            {id, song->deviceMediaPath()});
                    }
                }
                if (inTransaction)
                    database.commit();
            });
            if (found || syncOperation == 1)
                poolStepOf(playlist);
            db->executeSqlIngBlock([&](PCDeviceSyncDatabase& database) { updateSyncDate(database, playlist); });
            break;
        }
        case 6: {
            QList<PCMapItem> items;
            QStringList otherPlaylists;
            db->executeSqlIngBlock([&](PCDeviceSyncDatabase& database) {
                QList<std::pair<QString, int>> rows;
                {
                    auto found = database.executeQuery(
                        QStringLiteral("SELECT id,playlistState FROM devicePlaylist WHERE playlistName = ?"),
                        {playlist->playlistName()});
                    while (found && found->next())
                        rows.append({found->stringForColumn(QStringLiteral("id")),
                                     found->intForColumn(QStringLiteral("playlistState"))});
                }
                const bool inTransaction = database.beginTransaction();
                for (const auto& [id, state] : rows) {
                    if (state != 0) {
                        database.executeUpdate(QStringLiteral("UPDATE devicePlaylist SET playlistSyncDate = ? WHERE id = ?"),
                                               {0, id});
                    } else {
                        database.executeUpdate(QStringLiteral("DELETE FROM devicePlaylist WHERE id = ?"), {id});
                        database.executeUpdate(QStringLiteral("DELETE FROM devicePlaylistIDs WHERE playlistID = ?"),
                                               {id});
                    }
                    database.executeUpdate(QStringLiteral("DELETE FROM deviceMapPlaylist WHERE playlistID = ?"), {id});
                }
                if (inTransaction)
                    database.commit();
                for (const PCDeviceMusicPtr& song : playlist->musics()) {
                    if (!song)
                        continue;
                    if (auto file = PCMapPool::mediaFromCollection(song->mediaID(), 0))
                        items.append(file);
                    auto members = database.executeQuery(
                        QStringLiteral("SELECT playlistID,musicID FROM devicePlaylistIDs WHERE musicID = ?"),
                        {song->mediaID()});
                    while (members && members->next()) {
                        const QString other = members->stringForColumn(QStringLiteral("playlistID"));
                        if (other != playlist->hostPlaylistID())
                            otherPlaylists.append(other);
                    }
                }
            });
            // The pool reads the database itself: asked outside the block.
            for (const QString& other : otherPlaylists) {
                auto holding = std::make_shared<PCPlaylist>();
                holding->setHostPlaylistID(other);
                PCMapPool::sharedPCMapPool()->updatePlaylistStatus(QList<PCPlaylistPtr>{holding});
            }
            if (!items.isEmpty())
                PCMapPool::sharedPCMapPool()->updateMusicStatusInPlaylist(items, true);
            keepSyncedPlaylist(record, playlist->hostPlaylistID(), false);
            break;
        }
        default:
            break;
        }
    }
    PCMapPool::sharedPCMapPool()->updatePlaylistStatus(QList<PCPlaylistPtr>{playlist});
}

bool PCDeviceTask::deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>& playlists)
{
    const auto pool = PCMapPool::sharedPCMapPool();
    for (const DevicePlaylistPtr& playlist : playlists) {
        if (!playlist)
            continue;
        if (playlist->hostPlaylistID().startsWith(u'-'))
            pool->updatePlaylistStatusWithName(playlist->playlistName());
        else
            pool->updatePlaylistStatusWithID(playlist->hostPlaylistID());
    }
    return true;
}

bool PCDeviceTask::deviceMapMediaUpdated(const QVariantList&)
{
    return true;
}
