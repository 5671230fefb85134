// The runner's thread forms of the four transfers: the engine's media and
// playlist work on a thread of their own, reporting to a progress window
// through notifications, with the runner's cancel mark in place of the
// operation's cancellation and no gallery events kept in step.
#include "PCDeviceTask.h"

#include "DCError.h"
#include "DevicePlaylist.h"
#include "HubrixNotifications.h"
#include "OBLLocalization.h"
#include "PCCoreDataMgr.h"
#include "PCDevice.h"
#include "PCDeviceMedia.h"
#include "PCDeviceMusic.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCDeviceSyncRecord.h"
#include "PCPlaylist.h"
#include "PCPlaylistTransferSteps.h"
#include "PCSyncDevice.h"
#include "VLResultSet.h"

#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCLogControl.h"


namespace {

// The keys of a thread's result beside those of the engine: the task's
// phone, so that its finish resets that phone and no other.
const QString kResultDevice = QStringLiteral("device");
const QString kResultError = QStringLiteral("error");
const QString kResultMusic = QStringLiteral("music");

using PhonePtr = PCDeviceTask::PhonePtr;
using namespace PCPlaylistTransferSteps;

QString sendingTitle()
{
    return OBLLocalization::localizedString(QStringLiteral("Sending_File_To_Device"), {},
                                            QStringLiteral("Sending file to device..."));
}

QString removingTitle()
{
    return OBLLocalization::localizedString(QStringLiteral("Removing_Content"));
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
    const PlaylistTask started = playlistTaskOf(task, engineDatabaseOf);
    const auto& [phone, phoneDevice, record, syncUserData] = started;
    const PCDeviceSyncDatabasePtr& db = started.database();
    const QStringList musics = task.value(PCDeviceTaskKey::musics).toStringList();
    const auto cancelled = [this] { return isCancel(); };

    if (task.value(PCDeviceTaskKey::syncWholePlaylist).toBool()) {
        const QStringList names = task.value(PCDeviceTaskKey::playlists).toStringList();
        if (db && phoneDevice) {
            QList<PCPlaylistPtr> playlists;
            db->executeSqlIngBlock([&](PCDeviceSyncDatabase& database) {
                record->setSyncItems(memberCountOfNames(database, names));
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
        const PCPlaylistPtr playlist = playlistWithSongs(db, name, musics, *record, "syncDevicePlaylistThread");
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
    const PlaylistTask started = playlistTaskOf(task, engineDatabaseOf);
    const auto& [phone, phoneDevice, record, syncUserData] = started;
    const PCDeviceSyncDatabasePtr& db = started.database();
    const auto cancelled = [this] { return isCancel(); };
    qint64 count = 0;

    if (task.value(PCDeviceTaskKey::removeWholePlaylist).toBool()) {
        const QStringList names = task.value(PCDeviceTaskKey::playlists).toStringList();
        count = names.size();
        if (db && phoneDevice) {
            db->executeSqlIngBlock([&](PCDeviceSyncDatabase& database) {
                record->setSyncItems(memberCountOfNames(database, names));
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
        const PCPlaylistPtr playlist = playlistWithSongs(db, name, musics, *record, "removeDevicePlaylistThread");
        if (playlist && phoneDevice && !cancelled()) {
            phoneDevice->devicePlaylists(true);
            phoneDevice->syncPlaylist(playlist, phone->deviceStorage(), 4, true, this, syncUserData);
        }
    }

    if (phone)
        phone->updateDeviceStorage();
    if (!cancelled())
        postNotification(progressUpdate(count, count, removingTitle()));

    // Removal errors stop the work but are never reported.
    const QVariant userData = task.value(PCDeviceTaskKey::userData);
    QVariantMap result;
    if (holdsElements(userData))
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
    const PCDeviceSyncRecordPtr record = syncRecordOf(userData);
    if (isCancel() || !song || !record)
        return false;
    prepareSong(*record, song, syncOperation);
    return true;
}

void PCDeviceTask::synced(const PCDeviceMusicPtr& song, const PCPlaylistPtr&, qint64, qint64, const OBLError& error,
                          int syncOperation, const QVariant& userData)
{
    const PCDeviceSyncRecordPtr record = syncRecordOf(userData);
    if (!record)
        return;
    record->setSyncingItem(record->syncingItem() + 1);
    postNotification(progressUpdate(record->syncingItem(), record->syncItems(), syncedTitle(syncOperation)));
    if (isErrorSet(error)) {
        storeSyncError(*record, error);
        setCancelled();
        return;
    }
    recordSyncedSong(*record, song, syncOperation);
}

void PCDeviceTask::playlistSyncingFinished(const PCPlaylistPtr& playlist, qint64, int syncOperation,
                                           const OBLError& error, const QVariant& userData)
{
    const PCDeviceSyncRecordPtr record = syncRecordOf(userData);
    if (!record || !playlist)
        return;
    if (isErrorSet(error)) {
        storeSyncError(*record, error);
        setCancelled();
        return;
    }
    finishPlaylist(*record, playlist, syncOperation);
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
