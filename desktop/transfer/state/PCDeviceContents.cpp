// The sync content calculator: categories, items and bytes of a full sync.
#include "PCDeviceContents.h"

#include "DevicePlaylist.h"
#include "HubrixConstants.h"
#include "OBLUserDefaults.h"
#include "PCCoreDataMgr.h"
#include "PCDevice.h"
#include "PCDeviceMedia.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCLogControl.h"
#include "PCMediaFile.h"
#include "PCMediaSyncOperation.h"
#include "PCSyncDevice.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QFileInfo>

namespace {

// Per-phone defaults are keyed by the phone's UUID followed by the name.
bool phoneDefault(const QString& deviceUUID, const char* name)
{
    return OBLUserDefaults::objectForKey(deviceUUID + QString::fromLatin1(name)).toBool();
}

std::optional<quint64> fileSize(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return std::nullopt;
    return quint64(info.size());
}

QDateTime secondsToDate(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC);
}

} // namespace

bool PCDeviceContents::phoneUsable(const PCSyncDevice& phone)
{
    const PCDevicePtr device = phone.device();
    if (device && device->available())
        return true;
    PCLogControl::outputLog("device is unavailable now.");
    return false;
}

void PCDeviceContents::refreshStorage(PCSyncDevice& phone)
{
    const PCDevicePtr device = phone.device();
    device->updateDeviceStorageSize();
    // The transport's fresh list; the one the device object holds when the
    // transport cannot give one.
    const QList<PCDeviceStorageInfoPtr> storages = device->deviceStorageInfos().value_or(device->storageInfoList());
    for (const PCDeviceStorageInfoPtr& storage : storages) {
        if (storage && storage->storageType() == phone.deviceStorage()) {
            phone.setDeviceFreeSize(storage->freeSize());
            phone.setDeviceTotalSize(storage->storageSize());
            break;
        }
    }
    PCLogControl::outputLog("OBLDevice.DeviceFreeSize:%llu", static_cast<unsigned long long>(phone.deviceFreeSize()));
}

bool PCDeviceContents::gotMedia(const PCDeviceMediaPtr& media, const QVariant&)
{
    if (!media)
        return true;
    if (media->type() == 1) {
        ++m_syncItems;
        m_deviceMusic.append(media);
    } else if (media->type() == 2) {
        ++m_syncItems;
        m_deviceGallery.append(media);
    }
    return true;
}

void PCDeviceContents::preProcessSynGroups(PCSyncDevice& phone)
{
    m_syncGroups = 0;
    const auto& items = phone.deviceMediaDataArray();
    for (qsizetype index = 0; index < std::min<qsizetype>(6, items.size()); ++index) {
        if (items[index] && items[index]->syncOption().syncON() != 0)
            ++m_syncGroups;
    }
}

QString PCDeviceContents::deviceMusicSyncPath(const PCSyncDevice& phone)
{
    return HubrixConstants::deviceMusicPath() + QStringLiteral("/%1/%2").arg(phone.deviceUUID(), QStringLiteral("MUSIC"));
}

quint64 PCDeviceContents::calcMediaStorage(PCSyncDevice& phone, const QString& mediaID, qint32 mediaType)
{
    const auto database = phone.deviceOperation()->deviceSyncDatabase();
    if (!database)
        return 0;
    quint64 size = 0;
    database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE localFileID = ?"), {mediaID});
        if (rows && rows->next()) {
            auto media = std::make_shared<PCDeviceMedia>();
            media->setType(mediaType);
            media->setIsInDB(true);
            const QString localPath = rows->stringForColumn(QStringLiteral("localFilePath"));
            media->setHostMediaPath(localPath);
            media->setDeviceMediaPath(rows->stringForColumn(QStringLiteral("deviceFilePath")));
            media->setHostMediaModifiedDate(secondsToDate(rows->doubleForColumn(QStringLiteral("localModificationDate"))));
            media->setDeviceMediaModifiedDate(
                secondsToDate(rows->doubleForColumn(QStringLiteral("deviceModificationDate"))));
            rows.close();
            const PCDevicePtr device = phone.device();
            const PCMediaSyncOperationPtr operation = device ? device->syncTest2(media, phone.deviceStorage()) : nullptr;
            if (operation) {
                if (operation->op() == 5)
                    size = fileSize(localPath).value_or(0);
                else if (operation->op() == 3)
                    size = operation->bufferSize();
                m_syncOperation.insert(localPath, operation);
            }
            return;
        }
        rows.close();
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                                  VLPredicate::equal(QStringLiteral("mediaID"), mediaID), {}, 1);
        if (!found.isEmpty())
            size = quint64(std::max<qint64>(0, found.first()->mediaSize().value_or(0)));
    });
    return size;
}

void PCDeviceContents::calcDeviceContents(PCSyncDevice& phone)
{
    m_syncGroups = m_syncItems = m_syncPIMGroups = m_syncMediaGroups = m_syncType = 0;
    m_syncTotalSize = 0;
    m_syncOperation.clear();
    const auto database = phone.deviceOperation()->deviceSyncDatabase();
    const bool hasStorage = !phone.deviceStorage().isEmpty();
    const auto& items = phone.deviceMediaDataArray();
    const auto countMediaGroup = [this] {
        ++m_syncGroups;
        ++m_syncMediaGroups;
    };

    for (qsizetype index = 0; index < std::min<qsizetype>(6, items.size()); ++index) {
        const PCDeviceMediaDataPtr item = items[index];
        if (!item)
            continue;
        const PCDeviceMediaSyncOption option = item->syncOption();
        if (index == 0 && hasStorage) {
            bool counted = false;
            if (option.syncMode() & 0x02) {
                if (!phoneUsable(phone))
                    return;
                m_syncType |= 0x02;
                m_deviceMusic.clear();
                phone.device()->queryMedia(1, phone.deviceStorage(), this, {});
                PCLogControl::outputLog("DeviceMusicCount:%lld", static_cast<long long>(m_deviceMusic.size()));
                counted = true;
            }
            if (option.syncMode() & 0x10) {
                if (!phoneUsable(phone))
                    return;
                m_syncType |= 0x04;
                for (const DevicePlaylistPtr& playlist : phone.device()->devicePlaylists(true).value_or(DevicePlaylistList()))
                    m_syncItems += playlist ? playlist->musics().size() : 0;
                if (!phoneUsable(phone))
                    return;
                QStringList selected;
                for (const QVariant& id : option.syncArray())
                    selected.append(id.toString());
                if (database) {
                    database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                        QStringList playlistIDs;
                        auto rows = db.executeQuery(QStringLiteral("SELECT * FROM devicePlaylist"));
                        while (rows && rows->next())
                            playlistIDs.append(rows->stringForColumn(QStringLiteral("id")));
                        rows.close();
                        for (const QString& playlistID : playlistIDs) {
                            if (selected.contains(playlistID)) {
                                QStringList members;
                                auto songs = db.executeQuery(
                                    QStringLiteral("SELECT musicID FROM devicePlaylistIDs WHERE playlistID = ?"),
                                    {playlistID});
                                while (songs && songs->next())
                                    members.append(songs->stringForColumn(QStringLiteral("musicID")));
                                songs.close();
                                for (const QString& musicID : members)
                                    m_syncTotalSize += calcMediaStorage(phone, musicID, 1);
                            }
                            auto count = db.executeQuery(
                                QStringLiteral("SELECT COUNT(*) as count FROM devicePlaylistIDs WHERE playlistID = ?"),
                                {playlistID});
                            if (count && count->next())
                                m_syncItems += count->longLongIntForColumn(QStringLiteral("count"));
                            count.close();
                        }
                    });
                }
                PCLogControl::outputLog("playlistMusicCount:%lld", static_cast<long long>(m_syncItems));
                counted = true;
            }
            if (counted)
                countMediaGroup();
        } else if (index == 1 && hasStorage && phoneDefault(phone.deviceUUID(), "ImportAllPhotos")) {
            if (!phoneUsable(phone))
                return;
            m_syncType |= 0x02;
            m_deviceGallery.clear();
            phone.device()->queryMedia(2, phone.deviceStorage(), this, {});
            PCLogControl::outputLog("DeviceGalleryCount:%lld", static_cast<long long>(m_deviceGallery.size()));
            countMediaGroup();
        } else if (index == 4 && hasStorage) {
            MediaList documents;
            qint64 rowCount = 0;
            if (database) {
                database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                    auto rows = db.executeQuery(QStringLiteral("SELECT * FROM deviceDocumentFile"));
                    while (rows && rows->next()) {
                        ++rowCount;
                        ++m_syncItems;
                        if (rows->intForColumn(QStringLiteral("localFileState")) == 0)
                            continue;
                        auto document = std::make_shared<PCDeviceMedia>();
                        document->setType(5);
                        document->setIsInDB(true);
                        const QString localPath = rows->stringForColumn(QStringLiteral("localFilePath"));
                        document->setHostMediaPath(localPath);
                        document->setDeviceMediaPath(rows->stringForColumn(QStringLiteral("deviceFilePath")));
                        document->setHostMediaModifiedDate(QFileInfo(localPath).lastModified().toUTC());
                        document->setDeviceMediaModifiedDate(
                            secondsToDate(rows->doubleForColumn(QStringLiteral("deviceModificationDate"))));
                        documents.append(document);
                    }
                    rows.close();
                });
            }
            for (const PCDeviceMediaPtr& document : documents) {
                if (document->deviceMediaPath().isEmpty()) {
                    m_syncTotalSize += fileSize(document->hostMediaPath()).value_or(0);
                    continue;
                }
                if (!phoneUsable(phone))
                    return;
                const PCMediaSyncOperationPtr operation = phone.device()->syncTest2(document, phone.deviceStorage());
                if (!operation)
                    continue;
                if (operation->op() == 3)
                    m_syncTotalSize += operation->bufferSize();
                else if (operation->op() == 5)
                    m_syncTotalSize += fileSize(document->hostMediaPath()).value_or(0);
                m_syncOperation.insert(document->hostMediaPath(), operation);
            }
            if (rowCount > 0) {
                m_syncType |= 0x08;
                countMediaGroup();
            }
        } else if ((index == 2 || index == 3 || index == 5) && option.syncON() != 0) {
            ++m_syncPIMGroups;
            ++m_syncGroups;
        }
    }
    PCLogControl::outputLog("calcDeviceContents:SyncItems[%lld], SyncMediaGroups[%lld], SyncPIMGroups[%lld], syncTotalSize[%llu]",
                            static_cast<long long>(m_syncItems), static_cast<long long>(m_syncMediaGroups),
                            static_cast<long long>(m_syncPIMGroups), static_cast<unsigned long long>(m_syncTotalSize));
}

qint32 PCDeviceContents::syncTest(PCSyncDevice& phone)
{
    if (m_syncGroups == 0)
        return 2;
    if (!phone.deviceStorage().isEmpty()) {
        if (!phoneUsable(phone))
            return 2;
        refreshStorage(phone);
    }
    return phone.deviceFreeSize() < m_syncTotalSize ? 3 : 1;
}

bool PCDeviceContents::isiPhoneTransferSyncON(const PCDeviceMediaData& item)
{
    static const char* const names[] = {"Transfer_Contacts",     "Transfer_Calendar",   "Transfer_Messages",
                                        "Transfer_Playlists",    "Transfer_Camera_roll", "Transfer_Wallpaper",
                                        "Transfer_Bookmarks",    "Transfer_Applists"};
    const qint32 type = item.storageType();
    if (type < 7 || type > 14)
        return false;
    return phoneDefault(PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID(), names[type - 7]);
}

void PCDeviceContents::calcDeviceContentsiPhoneMigation(PCSyncDevice& phone)
{
    m_syncGroups = m_syncItems = m_synciPhoneMigrationGroups = m_syncMediaGroups = m_syncType = 0;
    m_syncTotalSize = 0;
    m_syncOperation.clear();
    const bool hasStorage = !phone.deviceStorage().isEmpty();
    const auto& items = phone.iPhoneMigrationDataArray();
    for (qsizetype index = 0; index < std::min<qsizetype>(8, items.size()); ++index) {
        if (!items[index] || !isiPhoneTransferSyncON(*items[index]))
            continue;
        if ((index == 4 || index == 5) && !hasStorage)
            continue;
        ++m_synciPhoneMigrationGroups;
        ++m_syncGroups;
    }
    PCLogControl::outputLog("SyncItems:%lld", static_cast<long long>(m_syncItems));
    PCLogControl::outputLog("SyncMediaGroups:%lld", static_cast<long long>(m_syncMediaGroups));
    PCLogControl::outputLog("SyncPIMGroups:%lld", static_cast<long long>(m_syncPIMGroups));
    PCLogControl::outputLog("syncTotalSize:%llu", static_cast<unsigned long long>(m_syncTotalSize));
}

qint32 PCDeviceContents::syncTestiPhoneMigation(PCSyncDevice* phone)
{
    if (m_syncGroups == 0)
        return 2;
    if (!phone || phone->deviceStorage().isEmpty())
        return 1;
    if (!phoneUsable(*phone))
        return 2;
    refreshStorage(*phone);
    return phone->deviceFreeSize() < m_syncTotalSize ? 3 : 1;
}
