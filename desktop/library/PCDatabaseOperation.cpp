#include "PCDatabaseOperation.h"

#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"

#include "CFileManager.h"
#include "OBLError.h"
#include "PCDevice.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaData.h"
#include "PCPlaylistCollection.h"
#include "QVThumbnailCache.h"
#include "VLResultSet.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

std::shared_ptr<PCDatabaseOperation> PCDatabaseOperation::sharedPCDatabaseOperation()
{
    return OBLSingleton<PCDatabaseOperation>::instance();
}

void PCDatabaseOperation::getAllIDsInPlaylist(QList<PCMediaFilePtr>& array)
{
    const QList<PCMusicPlaylistIDs> rows = PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDs();
    if (rows.isEmpty())
        return;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto context = store->getManagedObjectContextForCurrentThread();
    for (const PCMusicPlaylistIDs& row : rows) {
        if (m_stopReadPlaylist.load())
            return;
        array.append(store->fetchMediaFiles(context, VLPredicate::equal(QStringLiteral("mediaID"), row.musicID()), {}, 1));
    }
}

namespace {

QVariantList databaseOperationChunkArguments(const QStringList& chunk, const QString& first = {})
{
    QVariantList arguments;
    arguments.reserve(chunk.size() + 1);
    if (!first.isNull())
        arguments.append(first);
    for (const QString& id : chunk)
        arguments.append(id);
    return arguments;
}

// Every open phone sync database, each inside its own guard.
void forEachPhoneDatabase(const std::function<void(PCDeviceSyncDatabase&)>& work)
{
    for (const PCDeviceSyncDatabasePtr& database : PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray())
        database->executeSqlIngBlock(work);
}

double secondsSince1970(const QDateTime& date)
{
    return date.isValid() ? double(date.toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

} // namespace

void PCDatabaseOperation::updatePlaylistsWithMediaID(const QString& mediaID)
{
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    for (const PCMusicPlaylistIDs& row : database->fetchMusicPlaylistIDsWithMusicID(mediaID)) {
        database->updatePlaylistModifyDate(row.playlistID(), false);
        forEachPhoneDatabase([&](PCDeviceSyncDatabase& db) { db.updatePlaylistModifyDate(row.playlistID()); });
    }
}

void PCDatabaseOperation::updateMediaFileAndPlaylists(const QVariant&, const QString& file, int importType,
                                                      const QString& mediaID)
{
    PCMediaData::sharedPCMediaData()->readMediaData(mediaID, file);
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    store->updateMediaFile(store->getManagedObjectContextForCurrentThread(), file, true);
    if (importType == importTypeMusic)
        updatePlaylistsWithMediaID(mediaID);
}

void PCDatabaseOperation::removeMediaFileAndRelated(const QVariant&, const PCMediaFilePtr& mediaFile, int importType,
                                                    const QString& mediaID)
{
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    if (importType == importTypeMusic) {
        updatePlaylistsWithMediaID(mediaID);
        database->removeMusicPlaylistIDsWithMusicID(mediaID);
        forEachPhoneDatabase([&](PCDeviceSyncDatabase& db) {
            db.executeUpdate(QStringLiteral("DELETE FROM devicePlaylistIDs WHERE musicID = ?"), {mediaID});
        });
    } else {
        database->removePhotoAlbumIDsWithPhotoID(mediaID);
    }
    if (mediaFile) {
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        store->deleteMediaFile(store->getManagedObjectContextForCurrentThread(), mediaFile, false, false);
    }
    QVThumbnailCache::sharedQVThumbnailCache()->removeThumbnailByMediaUUIDs({mediaID});
}

void PCDatabaseOperation::multipleRemovePlaylistIDs(const QStringList& mediaIDs, bool)
{
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    const auto collection = PCPlaylistCollection::sharedPCPlaylistCollection();
    for (const QStringList& chunk : PCMediaDatabase::sqlArrayForIDs(mediaIDs)) {
        const QVariantList arguments = databaseOperationChunkArguments(chunk);
        const QString in = PCMediaDatabase::sqlPlaceholders(chunk.size());
        database->executeUpdate(QStringLiteral("DELETE FROM musicPlaylistIDs WHERE musicID IN (%1)").arg(in), arguments);
        collection->removeMusicsFromPlaylistCollection(mediaIDs);
        forEachPhoneDatabase([&](PCDeviceSyncDatabase& db) {
            db.executeUpdate(QStringLiteral("DELETE FROM devicePlaylistIDs WHERE musicID IN (%1)").arg(in), arguments);
        });
    }
}

void PCDatabaseOperation::multipleRemovePlaylistIDs(const QStringList& mediaIDs, const QString& playlistID)
{
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    const auto collection = PCPlaylistCollection::sharedPCPlaylistCollection();
    for (const QStringList& chunk : PCMediaDatabase::sqlArrayForIDs(mediaIDs)) {
        const QVariantList arguments = databaseOperationChunkArguments(chunk, playlistID);
        const QString in = PCMediaDatabase::sqlPlaceholders(chunk.size());
        database->executeUpdate(
            QStringLiteral("DELETE FROM musicPlaylistIDs WHERE playlistID = ? AND musicID IN (%1)").arg(in), arguments);
        collection->removeMusicArrayFromPlaylistCollection(playlistID, mediaIDs);
        forEachPhoneDatabase([&](PCDeviceSyncDatabase& db) {
            db.executeUpdate(
                QStringLiteral("DELETE FROM devicePlaylistIDs WHERE playlistID = ? AND musicID IN (%1)").arg(in),
                arguments);
        });
    }
}

int PCDatabaseOperation::getMediaFileStatus(const PCMediaFilePtr& mediaFile, const QString& mediaID,
                                            const QString& mediaPath, int mediaMapType)
{
    if (!mediaFile)
        return -2;
    return getMediaFileStatus(mediaFile->mediaID().value_or(QString()), mediaFile->mediaPath().value_or(QString()),
                              mediaID, mediaPath, mediaMapType);
}

int PCDatabaseOperation::getMediaFileStatus(const QString& recordID, const QString& filePath, const QString& mediaID,
                                            const QString& mediaPath, int mediaMapType)
{
    if (recordID.isEmpty() || filePath.isEmpty())
        return -2;
    const PCSyncDevicePtr phone = PCMapPool::usablePhone();
    if (!phone)
        return -1;
    const PCDevicePtr device = phone->device();
    const PCDeviceSyncDatabasePtr syncDatabase = phone->deviceOperation()->deviceSyncDatabase();
    const auto pool = PCMapPool::sharedPCMapPool();
    const QString devicePath = pool->fetchLocalDeviceMediaPath(mediaID);
    const QString localPath = pool->fetchLocalMediaPath(mediaID);

    // One stat for existence, size and date: the full pass of the state
    // pool asks this for every library item.
    struct stat attributes;
    if (::stat(QFile::encodeName(filePath).constData(), &attributes) != 0) {
        PCLogControl::outputLog("Cannot get attribute of %s, error[%s]", qPrintable(filePath), strerror(errno));
        return -2;
    }
    // Milliseconds, as the dates recorded elsewhere.
    const double fileModified =
        double(qint64(attributes.st_mtim.tv_sec) * 1000 + attributes.st_mtim.tv_nsec / 1000000) / 1000.0;
    const qint64 fileSize = attributes.st_size;

    const DeviceMapMediaPtr match = device->mapDeviceMedia(filePath, mediaMapType, devicePath);
    if (match && (localPath.isNull() || localPath == mediaPath ||
                  PCMediaFile::pathKey(localPath) == PCMediaFile::pathKey(mediaPath))) {
        if (devicePath.isNull()) {
            syncDatabase->insertIntoLocalDevice(mediaID, mediaPath, fileModified, match->deviceMediaPath(),
                                                secondsSince1970(match->lastModifyDate()), QStringLiteral(""));
        } else if (devicePath != match->deviceMediaPath() &&
                   PCMediaFile::pathKey(devicePath) != PCMediaFile::pathKey(match->deviceMediaPath())) {
            syncDatabase->updateLocalDevice(match->deviceMediaPath(), secondsSince1970(match->lastModifyDate()),
                                            mediaID);
        }
        return pool->fetchLocalDeviceMediaPath(mediaID).contains(QLatin1String("/.")) ? 0 : 1;
    }
    if (devicePath.isNull())
        return 0;
    // A miss says the file left the phone only when the phone's media list
    // had been read and the phone is still there after the lookup; a phone
    // still loading its list, or leaving, would otherwise lose every row,
    // and the next send would copy the files again.
    const auto phoneStillThere = [&] {
        const PCSyncDevicePtr now = PCMapPool::usablePhone();
        return device->available() && now && now->device() == device;
    };
    if (!device->isMediaFileCollectionLoaded(mediaMapType) || !phoneStillThere())
        return 0;

    bool keep = false;
    if (device->isMediaExistInDevice(devicePath)) {
        OBLError error;
        const auto attributes = device->attributesOfItemAtDevicePath(devicePath, &error);
        const bool sameSize =
            attributes && attributes->value(CFileManager::fileSizeKey).toULongLong() == quint64(fileSize);
        if (sameSize) {
            keep = true;
        } else {
            PCLogControl::outputLog("PCMediaFile:getMediaFileStatus:CheckModificationDate");
            double recordedDeviceDate = 0;
            {
                auto rows = syncDatabase->executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE localFileID = ?"),
                                                       {mediaID});
                if (rows && rows->next())
                    recordedDeviceDate = rows->doubleForColumn(QStringLiteral("deviceModificationDate"));
            }
            keep = qint64(fileModified) > qint64(recordedDeviceDate);
        }
    }
    if (!keep && phoneStillThere())
        syncDatabase->deleteFromLocalDeviceWithLocalID(mediaID);
    return 0;
}

void PCDatabaseOperation::checkDeviceDocumentFile(const QVariant&, const QString& localPath, const QString& devicePath)
{
    const PCSyncDevicePtr phone = PCMapPool::usablePhone();
    if (!phone)
        return;
    const PCDevicePtr device = phone->device();
    phone->deviceOperation()->deviceSyncDatabase()->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        {
            auto rows = db.executeQuery(QStringLiteral("SELECT * FROM deviceDocumentFile WHERE localFilePath = ?"),
                                        {localPath});
            if (!rows || !rows->next())
                return;
        }
        if (!device->isMediaExistInDevice(devicePath))
            return;
        OBLError error;
        const auto attributes = device->attributesOfItemAtDevicePath(devicePath, &error);
        if (!attributes)
            return;
        const qint64 deviceTime =
            attributes->value(CFileManager::fileModificationDateKey).toDateTime().toSecsSinceEpoch();
        const qint64 localTime = QFileInfo(localPath).lastModified().toSecsSinceEpoch();
        PCLogControl::outputLog("localtime:%d,devicetime:%d", int(localTime), int(deviceTime));
        if (deviceTime > localTime) {
            db.executeUpdate(QStringLiteral("UPDATE  deviceDocumentFile SET deviceModificationDate = ?,deviceFilePath = "
                                            "? where localFilePath = ?"),
                             {double(deviceTime), devicePath, localPath});
        }
    });
}
