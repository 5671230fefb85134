// The transfer half of the media operations: the phone check and choice,
// the send and removal records with the on-phone judgement, the free-space
// rule and the hand-overs to the device task runner.
#include "PCMediaOperation.h"

#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMedia.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceTask.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaCollection.h"
#include "PCMediaFile.h"
#include "PCLibraryTasksPause.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QFileInfo>

#include <mutex>
#include <utility>

namespace {

const QString kTransferMusicClass = QStringLiteral("object.item.audioItem.musicTrack");

QList<PCMediaFilePtr> storeLookup(const QString& mediaID)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    return store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                  VLPredicate::equal(QStringLiteral("mediaID"), mediaID), {}, 1);
}

std::mutex& mediaLookupLock()
{
    static std::mutex lock;
    return lock;
}

PCMediaOperation::MediaLookup& mediaLookup()
{
    static PCMediaOperation::MediaLookup lookup = &storeLookup;
    return lookup;
}

QList<PCMediaFilePtr> fetchOneByMediaID(const QString& mediaID)
{
    PCMediaOperation::MediaLookup lookup;
    {
        const std::scoped_lock lock(mediaLookupLock());
        lookup = mediaLookup();
    }
    return lookup(mediaID);
}

void postMusicDirty()
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICDIRTY"), 3));
}

} // namespace

PCMediaOperation::MediaLookup PCMediaOperation::setMediaLookup(MediaLookup lookup)
{
    const std::scoped_lock lock(mediaLookupLock());
    return std::exchange(mediaLookup(), lookup ? std::move(lookup) : MediaLookup(&storeLookup));
}

void PCMediaOperation::showTransferBox(const char* titleKey, const char* messageKey)
{
    const QString title = OBLLocalization::localizedString(QString::fromLatin1(titleKey), {}, QLatin1String(""));
    const QString message = OBLLocalization::localizedString(QString::fromLatin1(messageKey), {}, QLatin1String(""));
    QVMessageBox::sharedQVMessageBox()->messageBox(title, 1, message, message);
}

bool PCMediaOperation::isDeviceAvaliable(const PhonePtr& device)
{
    if (!device)
        return false;
    switch (device->deviceState()) {
    case 0:
        showTransferBox("DeviceRemoved", "DEVICE_CONNECTING_WARN");
        return false;
    case 1:
    case 2:
        showTransferBox("CONNECTION", "DEVICE_CONNECTING_WARN");
        return false;
    default:
        return true;
    }
}

PCMediaOperation::PhonePtr PCMediaOperation::chooseDevice(const QString& deviceUUID) const
{
    const auto manager = PCDeviceMgr::sharedPCDeviceMgr();
    if (deviceUUID.isEmpty()) {
        const QList<PCSyncDevicePtr> withStorage = manager->storagePhoneDevice();
        return withStorage.isEmpty() ? nullptr : withStorage.last();
    }
    // The page names its phone: that one, never whichever is current.
    for (const PCSyncDevicePtr& phone : manager->phoneDeviceArray()) {
        if (phone && phone->deviceUUID() == deviceUUID)
            return phone;
    }
    return nullptr;
}

int PCMediaOperation::transferTypeOf(const PCMediaFile& mediaFile)
{
    return mediaFile.mediaClass().value_or(QString()) == kTransferMusicClass ? MediaTypeMusic : MediaTypeGallery;
}

quint64 PCMediaOperation::groupSendMediaToDevice(const MediaFileList& mediaFiles,
                                                 PCDeviceSyncDatabase* deviceSyncDatabase,
                                                 DeviceMediaList& sendArray, DeviceMediaList& mediaArray,
                                                 int mediaType)
{
    quint64 total = 0;
    const auto pool = PCMapPool::sharedPCMapPool();
    for (const PCMediaFilePtr& file : mediaFiles) {
        if (!file)
            continue;
        const QString mediaID = file->mediaID().value_or(QString());
        const QString mediaPath = file->mediaPath().value_or(QString());
        auto record = std::make_shared<PCDeviceMedia>();
        record->setMediaID(mediaID);
        record->setHostMediaPath(mediaPath);
        record->setType(mediaType);
        record->setHostMediaModifiedDate(file->mediaDate().value_or(QDateTime()));
        record->setDeviceMediaPath(QStringLiteral("@%1").arg(QFileInfo(mediaPath).path()));

        bool recorded = false;
        if (deviceSyncDatabase) {
            deviceSyncDatabase->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE localFileID = ?"),
                                            {mediaID});
                recorded = rows && rows->next();
                rows.close();
            });
        }
        bool send = true;
        if (recorded) {
            // Songs live in the pool's music table, photos and videos in its
            // gallery table: each is judged by its own.
            const int status = transferTypeOf(*file) == MediaTypeMusic ? pool->fetchMusicMapStatus(mediaID)
                                                                        : pool->fetchGalleryMapStatus(mediaID);
            send = status != 1;
        }
        if (send) {
            // Every file that goes counts, re-sent ones too, or a send passes
            // the free-space rule and then runs out of room.
            total += quint64(std::max<qint64>(0, file->mediaSize().value_or(0)));
            sendArray.append(record);
        }
        mediaArray.append(record);
    }
    return total;
}

void PCMediaOperation::sendMediaToDevice(const QStringList& mediaIDs, int mediaType, const QString& deviceUUID,
                                         const UserData& userData, const QStringList& eventIds)
{
    const PhonePtr device = chooseDevice(deviceUUID);
    if (!canSendMediaToDevice(device))
        return;
    DeviceMediaList sendArray;
    DeviceMediaList allArray;
    quint64 total = 0;
    {
        const PCLibraryTasksPause paused;
        const auto database = device->deviceOperation()->deviceSyncDatabase();
        for (const QString& mediaID : mediaIDs)
            total += groupSendMediaToDevice(fetchOneByMediaID(mediaID), database.get(), sendArray, allArray,
                                            mediaType);
    }
    afterStorageRefresh(device, [device, total, sendArray, allArray, userData, eventIds] {
        const quint64 freeSize = device->deviceFreeSize();
        PCLogControl::outputLog("OBL:sendMediaToDevice:FreeSize:%llu TotalSize:%llu, items:%lld",
                                static_cast<unsigned long long>(freeSize), static_cast<unsigned long long>(total),
                                static_cast<long long>(sendArray.size()));
        if (total > freeSize) {
            showTransferBox("Unabletosendtophone", "DEVICE_NO_SPACE");
            return;
        }
        const auto runner = PCDeviceTask::sharedPCDeviceTask();
        if (!eventIds.isEmpty())
            runner->runSendMediaTask(device, eventIds.first(), sendArray, allArray, userData);
        else
            runner->runSendMediaTask(device, sendArray, userData);
    });
}

void PCMediaOperation::removeMediaFromDevice(const PCMediaFilePtr& mediaFile,
                                             PCDeviceSyncDatabase* deviceSyncDatabase, DeviceMediaList& removeArray)
{
    if (!mediaFile || !deviceSyncDatabase)
        return;
    const QString mediaID = mediaFile->mediaID().value_or(QString());
    auto record = std::make_shared<PCDeviceMedia>();
    record->setMediaID(mediaID);
    record->setHostMediaPath(mediaFile->mediaPath().value_or(QString()));
    // The phone files a removal under the record's kind: a photo sent as a
    // song would be looked for among the songs.
    record->setType(transferTypeOf(*mediaFile));
    record->setHostMediaModifiedDate(mediaFile->mediaDate().value_or(QDateTime()));
    deviceSyncDatabase->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE localFileID = ?"), {mediaID});
        if (rows && rows->next()) {
            record->setDeviceMediaPath(rows->stringForColumn(QStringLiteral("deviceFilePath")));
            removeArray.append(record);
        }
        rows.close();
    });
}

void PCMediaOperation::removeMediaFromDevice(const QStringList& mediaIDs, const QString& deviceUUID,
                                             const UserData& userData, const QStringList& eventIds)
{
    const PhonePtr device = chooseDevice(deviceUUID);
    if (!canSendMediaToDevice(device))
        return;
    const auto database = device->deviceOperation()->deviceSyncDatabase();
    DeviceMediaList removeArray;
    for (const QString& mediaID : mediaIDs) {
        for (const PCMediaFilePtr& file : fetchOneByMediaID(mediaID))
            removeMediaFromDevice(file, database.get(), removeArray);
    }
    const auto runner = PCDeviceTask::sharedPCDeviceTask();
    if (!eventIds.isEmpty())
        runner->runRemoveMediaTask(device, eventIds.first(), removeArray, userData);
    else
        runner->runRemoveMediaTask(device, removeArray, userData);
    postMusicDirty();
}

void PCMediaOperation::checkDevicePlaylist(const PhonePtr& device, const QString& playlistName,
                                           const char* missingLog)
{
    const auto database = device->deviceOperation()->deviceSyncDatabase();
    bool live = false;
    if (database) {
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            auto rows = db.executeQuery(
                QStringLiteral("SELECT * FROM devicePlaylist WHERE playlistName = ? AND playlistState = ?"),
                {playlistName, 1});
            live = rows && rows->next();
            rows.close();
        });
    }
    if (!live)
        PCLogControl::outputLog(missingLog, qPrintable(playlistName));
}

void PCMediaOperation::sendMusicToDevicePlaylist(const QStringList& musicIDs, const QString& playlistName,
                                                 const QString& deviceUUID, const QVariant& userData)
{
    if (musicIDs.isEmpty()) {
        PCLogControl::outputLog("sendMusicToDevicePlaylist: no music should send to device");
        return;
    }
    if (playlistName.isEmpty()) {
        PCLogControl::outputLog("sendMusicToDevicePlaylist: playlistName is nil");
        return;
    }
    const PhonePtr device = chooseDevice(deviceUUID);
    if (!canSendMediaToDevice(device))
        return;
    checkDevicePlaylist(device, playlistName, "sendMusicToDevicePlaylist: cannot find %s in devicePlaylist");
    quint64 total = 0;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const QString& musicID : musicIDs) {
        if (const PCMediaFilePtr song = collection->getMediaFromCollection(musicID, 0))
            total += quint64(std::max<qint64>(0, song->mediaSize().value_or(0)));
    }
    if (isCancel()) {
        PCLogControl::outputLog("sendMusicToDevicePlaylist: user canceled!");
        return;
    }
    afterStorageRefresh(device, [device, total, musicIDs, playlistName, userData] {
        const quint64 freeSize = device->deviceFreeSize();
        PCLogControl::outputLog("OBL:sendMusicToDevicePlaylist:FreeSize:%llu TotalSize:%llu",
                                static_cast<unsigned long long>(freeSize), static_cast<unsigned long long>(total));
        if (total > freeSize) {
            showTransferBox("Unabletosendtophone", "DEVICE_NO_SPACE");
            return;
        }
        PCDeviceTask::sharedPCDeviceTask()->runSyncMusicToPlaylistTask(device, musicIDs, playlistName, userData);
        postMusicDirty();
    });
}

void PCMediaOperation::removeMusicFromDevicePlaylist(const QStringList& musicIDs, const QString& playlistName,
                                                     const QString& deviceUUID, const QVariant& userData)
{
    const PhonePtr device = chooseDevice(deviceUUID);
    if (!canSendMediaToDevice(device))
        return;
    checkDevicePlaylist(device, playlistName, "removeMusicFromDevicePlaylist: cannot find %s in devicePlaylist");
    PCDeviceTask::sharedPCDeviceTask()->runRemoveMusicFromPlaylistTask(device, musicIDs, playlistName, userData);
    postMusicDirty();
}

quint64 PCMediaOperation::calculatePlaylistFileSize(const QStringList& playlistNames, const PhonePtr& syncDevice)
{
    if (!syncDevice || !syncDevice->deviceOperation())
        return 0;
    const auto database = syncDevice->deviceOperation()->deviceSyncDatabase();
    if (!database)
        return 0;
    quint64 total = 0;
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    for (const QString& playlistName : playlistNames) {
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            auto playlist = db.executeQuery(
                QStringLiteral("SELECT * FROM devicePlaylist WHERE playlistName = ? AND playlistState = ?"),
                {playlistName, 1});
            if (!playlist || !playlist->next())
                return;
            const QString playlistID = playlist->stringForColumn(QStringLiteral("id"));
            playlist.close();
            QStringList memberIDs;
            auto members = db.executeQuery(QStringLiteral("SELECT * FROM devicePlaylistIDs WHERE playlistID = ?"),
                                           {playlistID});
            while (members && members->next())
                memberIDs.append(members->stringForColumn(QStringLiteral("musicID")));
            members.close();
            for (const QString& musicID : memberIDs) {
                QString path;
                auto local = db.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE localFileID = ?"),
                                             {musicID});
                if (local && local->next())
                    path = local->stringForColumn(QStringLiteral("localFilePath"));
                local.close();
                if (path.isEmpty()) {
                    const PCMediaFilePtr song = collection->getMediaFromCollection(musicID, 0);
                    if (!song)
                        continue;
                    path = song->mediaPath().value_or(QString());
                }
                const QFileInfo info(path);
                if (path.isEmpty() || !info.exists()) {
                    PCLogControl::outputLog("Cannot get attribute of %s in playlist %s. error[%s]", qPrintable(path),
                                            qPrintable(playlistName), "No such file or directory");
                    continue;
                }
                total += quint64(info.size());
            }
        });
    }
    return total;
}
