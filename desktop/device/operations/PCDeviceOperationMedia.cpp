// Sending media to the phone, importing the phone's pictures, videos and
// music during a full synchronisation, and the transfer callbacks that
// record what moved in the library, the phone's sync database and the map
// pool.
#include "PCDeviceOperation.h"

#include "Basilo.h"
#include "DCError.h"
#include "DCHTTPCarrier.h"
#include "OBLLocalization.h"
#include "OBLClock.h"
#include "OBLMainThread.h"
#include "OBLUserDefaults.h"
#include "PCDevice.h"
#include "PCDeviceContents.h"
#include "PCDeviceImport.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCSyncDevice.h"
#include "PCSyncDeviceRecord.h"
#include "PCSyncedMedia.h"
#include "PCUpdateMedia.h"
#include "QVMessageBox.h"
#include "QVThumbnailCache.h"
#include "SyncOp.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace PCDeviceImport;

namespace {

QString mediaText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

// The phone's sync database, opened when the engine has none yet.
std::shared_ptr<PCDeviceSyncDatabase> mediaDatabaseOf(const PCDeviceOperation& operation)
{
    if (auto database = operation.deviceSyncDatabase())
        return database;
    const PCSyncDevice* phone = operation.syncDevice();
    return phone ? PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone->deviceUUID()) : nullptr;
}

void storeRunError(const QVariant& userData, const OBLError& error)
{
    if (const auto record = runRecord(userData))
        record->setError(error);
}

// The library record, album row and sync-database row of an imported photo.
void recordPhotoFromPhone(ImportBatch& batch, const std::shared_ptr<PCDeviceSyncDatabase>& database,
                         const QString& hostPath, const QString& devicePath, const QString& deviceName,
                         double importTime, PCSyncedMedia& synced)
{
    const QString album = batch.albumFor(QFileInfo(hostPath).path());
    const LibraryRecord found = findOrAddRecord(hostPath, PCMediaDatabase::deviceGalleryCategoryID);
    ImportBatch::MediaStep albumRow;
    ImportBatch::SyncStep syncRow;
    if (found.record) {
        const QString mediaID = found.record->mediaID().value_or(QString());
        const auto change = std::make_shared<PCUpdateMedia>(mediaID, 3);
        if (found.live)
            synced.appendUpdatedGallery(change);
        else
            synced.appendAddedGallery(change);
        const bool live = found.live;
        const QString name = found.record->mediaName().value_or(QString());
        albumRow = [mediaID, name, album, live](PCMediaDatabase& mediaDatabase) {
            bool inAlbum = false;
            if (live) {
                auto rows = mediaDatabase.executeQuery(
                    QStringLiteral("SELECT photoID FROM photoAlbumIDs WHERE photoID = ? AND albumID = ?"),
                    {mediaID, album});
                inAlbum = rows && rows->next();
            }
            if (!inAlbum)
                mediaDatabase.insertPhotoAlbumIDs(mediaID, name, album);
        };
        const double mediaTime = seconds(found.record->mediaDate().value_or(QDateTime()));
        syncRow = [mediaID, hostPath, mediaTime, devicePath, importTime, deviceName, live](PCDeviceSyncDatabase& db) {
            bool recorded = false;
            if (live) {
                auto rows = db.executeQuery(
                    QStringLiteral("SELECT localFileID FROM localDevice WHERE deviceFilePath = ?"), {devicePath});
                recorded = rows && rows->next();
            }
            if (!recorded)
                db.insertIntoLocalDevice(mediaID, hostPath, mediaTime, devicePath, importTime, deviceName);
        };
    }
    // The store is saved before these rows are written (see ImportBatch).
    batch.add(database, devicePath, 1, std::move(albumRow), std::move(syncRow));
    if (batch.isDue())
        batch.flush();
}

// The library record and sync-database row of an imported song; a file the
// library refused is not offered again while its time and size stay.
void recordSongFromPhone(ImportBatch& batch, const std::shared_ptr<PCDeviceSyncDatabase>& database,
                         const QString& hostPath, const QString& devicePath, double deviceTime, qint64 size,
                         PCSyncedMedia& synced)
{
    const LibraryRecord found = findOrAddRecord(hostPath, PCMediaDatabase::deviceMusicCategoryID);
    ImportBatch::SyncStep syncRow;
    if (found.record) {
        const QString mediaID = found.record->mediaID().value_or(QString());
        const auto change = std::make_shared<PCUpdateMedia>(mediaID, 0);
        if (found.live)
            synced.appendUpdatedMusic(change);
        else
            synced.appendAddedMusic(change);
        const bool live = found.live;
        const double mediaTime = seconds(found.record->mediaDate().value_or(QDateTime()));
        syncRow = [mediaID, hostPath, mediaTime, devicePath, deviceTime, live](PCDeviceSyncDatabase& db) {
            bool hasRow = false;
            if (live) {
                auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE localFilePath = ?"),
                                            {hostPath});
                hasRow = rows && rows->next();
            }
            if (hasRow)
                db.updateLocalDeviceWithLocalFilePath(deviceTime, deviceTime, hostPath);
            else
                db.insertIntoLocalDevice(mediaID, hostPath, mediaTime, devicePath, deviceTime, QStringLiteral(""));
        };
    } else {
        syncRow = [devicePath, deviceTime, size](PCDeviceSyncDatabase& db) {
            db.addMediaOut(devicePath, qint32(deviceTime), size);
        };
    }
    batch.add(database, devicePath, 0, {}, std::move(syncRow));
    if (batch.isDue())
        batch.flush();
}

} // namespace

// Sending.

void PCDeviceOperation::sendToDevice(const QList<PCDeviceMediaPtr>& media)
{
    if (isSyncing()) {
        QVMessageBox::sharedQVMessageBox()->messageBox(mediaText("DEVICE_SYNING_TITLE"), 1,
                                                       mediaText("DEVICE_IS_BUSING"),
                                                       QStringLiteral("DEVICE_SYNING_TITLE"));
        return;
    }
    startOwnedThread([this, media] { sendDeviceThread(media); });
}

void PCDeviceOperation::sendDeviceThread(const QList<PCDeviceMediaPtr>& media)
{
    const std::weak_ptr<PCDeviceOperation> weak = weak_from_this();
    std::unique_lock lock(m_sendConditionLock.mutex);
    const PCDevicePtr device = m_syncDevice ? m_syncDevice->device() : nullptr;
    const QString storage = m_syncDevice ? m_syncDevice->deviceStorage() : QString();
    for (const PCDeviceMediaPtr& item : media) {
        OBLError error;
        if (!device || !device->sendMedia(item, storage, this, &error)) {
            // A refusal without an error (a path too long for the phone)
            // still ends the batch, with only the storage refresh.
            const std::optional<OBLError> reported = isErrorSet(error) ? std::optional<OBLError>(error) : std::nullopt;
            lock.unlock();
            OBLMainThread::async([weak, reported] {
                if (const auto operation = weak.lock())
                    operation->sendFailed(reported);
            });
            pauseFor(0.01);
            return;
        }
    }
    lock.unlock();
    OBLMainThread::async([weak] {
        if (const auto operation = weak.lock())
            operation->sendFinished();
    });
    pauseFor(0.01);
}

void PCDeviceOperation::sendFinished()
{
    if (m_syncDevice)
        m_syncDevice->updateDeviceStorage();
}

void PCDeviceOperation::sendFailed(const std::optional<OBLError>& error)
{
    if (m_syncDevice)
        m_syncDevice->updateDeviceStorage();
    if (!error)
        return;
    QString message;
    if (error->domain() == QLatin1String("DCDomain") || error->domain() == DCHTTPCarrier::errorDomain)
        message = mediaText("SYNC_FAILED").replace(QLatin1String("%@"), QStringLiteral("[%1]").arg(error->code()));
    else if (error->code() == 640)
        message = mediaText("DEVICE_NO_SPACE");
    else
        message = error->localizedDescription();
    QVMessageBox::sharedQVMessageBox()->messageBox(mediaText("Unabletosendtophone"), 1, message,
                                                   QStringLiteral("Unabletosendtophone"));
}

// Importing.

bool PCDeviceOperation::importDeviceGallery(const PCSyncDeviceRecordPtr& record)
{
    const PCDevicePtr device = m_syncDevice ? m_syncDevice->device() : nullptr;
    if (!device || !device->available())
        return false;
    const QString uuid = m_syncDevice->deviceUUID();
    // The photo application takes the pictures only where it is installed:
    // without its library (always so on Linux) the setting, on by default,
    // would leave the pictures on the phone while the sync reports success.
    // They go to the library's import folder then.
    const bool toPhotoApplication =
        OBLUserDefaults::objectForKey(QStringLiteral("%1%2").arg(uuid, QStringLiteral("ImportPhotosToiPhoto"))).toBool()
        && !iPhotoMasterPath().isEmpty();
    int importOp = toPhotoApplication ? PCDevice::importOpPhotoApplication : PCDevice::importOpCopy;
    if (OBLUserDefaults::objectForKey(QStringLiteral("%1%2").arg(uuid, QStringLiteral("DeleteImportedPhotos"))).toBool())
        importOp |= PCDevice::importOpDeleteOnDevice;
    PCLogControl::outputLog("importDeviceGallery importOp:%d", importOp);
    // A phone file removed once copied has no other copy than ours: its rows
    // are written before the next file is fetched.
    m_importRecorder->setFileLimit((importOp & PCDevice::importOpDeleteOnDevice) ? 1 : ImportBatch::defaultFileLimit);
    bool imported = false;
    {
        // The photos' thumbnails are made once the photos are in.
        const auto thumbnailsAfter = QVThumbnailCache::holdWrites();
        imported = device->importMedia(2, importGalleryPath(), importOp, m_syncDevice->deviceStorage(), this,
                                       userDataOf(record));
        m_importRecorder->finish();
    }
    m_importRecorder->setFileLimit(ImportBatch::defaultFileLimit);
    PCLogControl::outputLog("importDeviceGallery result:%d", int(imported));
    return true;
}

bool PCDeviceOperation::importDeviceMusic(const PCSyncDeviceRecordPtr& record)
{
    const PCDevicePtr device = m_syncDevice ? m_syncDevice->device() : nullptr;
    if (device)
        device->importMedia(1, importMusicPath(), PCDevice::importOpCopy, m_syncDevice->deviceStorage(), this,
                            userDataOf(record));
    m_importRecorder->finish();
    return true;
}

void PCDeviceOperation::generateImportingPath(const PCDeviceMediaPtr& media, int mediaType)
{
    if (!media)
        return;
    QString folder;
    if (mediaType == 1)
        folder = importMusicPath();
    else if (mediaType == 2)
        folder = importGalleryPath();
    else
        return;
    // The whole phone path goes below the import folder, normalised; one that
    // would leave the folder gets no Mac path at all.
    const QString target = targetBelow(folder, media->deviceMediaPath());
    media->setHostMediaPath(target);
    if (target.isEmpty()) {
        PCLogControl::outputLog("generateImportingPath: phone path leaves the import folder: %s",
                                qPrintable(media->deviceMediaPath()));
        return;
    }
    // The files of one phone folder go to one import folder: within a run,
    // it is looked for (and made) once for all of them in a row.
    const QString parent = QFileInfo(target).path();
    if (parent == m_importFolderSeen)
        return;
    if (QFileInfo(parent).isDir() || QDir().mkpath(parent))
        m_importFolderSeen = parent;
    else
        PCLogControl::outputLog("generateImportingPath: create folder failed: %s", qPrintable(parent));
}

bool PCDeviceOperation::answers(DeviceMediaImportDelegate::Method) const
{
    return true;
}

void PCDeviceOperation::mediaImportingDidStart(const PCDevicePtr&, const QVariant&)
{
    PCLogControl::outputLog("mediaImportingDidStart");
    m_importFolderSeen.clear();
    m_importRecorder->drain();
    if (const auto database = mediaDatabaseOf(*this))
        m_runLookups->load(*database);
}

bool PCDeviceOperation::importing(const PCDeviceMediaPtr& media, qint64, qint64, const QVariant&)
{
    const auto task = syncOp();
    if (stopSyncing() || (task && task->isCancel()))
        return false;
    const auto database = mediaDatabaseOf(*this);
    if (!media || !database)
        return false;
    const QString devicePath = media->deviceMediaPath();
    // The rows still on their way are written before this file is looked up
    // when one of them may be its own, and are sent off before a long copy.
    if (m_importRecorder->mayHold(devicePath))
        m_importRecorder->drain();
    else if (!m_importRecorder->isEmpty() && media->size() >= ImportBatch::largeFileBytes)
        m_importRecorder->flushSoon();

    // The earlier import of this phone file: by its composed path, else by a
    // row of the same folder whose path is the same in Mac OS Roman.
    bool found = false;
    double recordedTime = 0;
    QString recordedDevicePath;
    QString recordedLocalPath;
    QString recordedLocalID;
    double recordedLocalTime = 0;
    QString recordedGroup;
    const auto lookUp = [&](PCDeviceSyncDatabase& db) {
        const auto take = [&](VLResultSet& row) {
            found = true;
            recordedTime = row.doubleForColumn(QStringLiteral("deviceModificationDate"));
            recordedDevicePath = row.stringForColumn(QStringLiteral("deviceFilePath"));
            recordedLocalPath = row.stringForColumn(QStringLiteral("localFilePath"));
            recordedLocalID = row.stringForColumn(QStringLiteral("localFileID"));
            recordedLocalTime = row.doubleForColumn(QStringLiteral("localModificationDate"));
            recordedGroup = row.stringForColumn(QStringLiteral("fileGroup"));
        };
        {
            auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice WHERE deviceFilePath = ?"),
                                        {Basilo::getFilePathCompatiableInWinOrMac(devicePath)});
            if (rows && rows->next()) {
                take(*rows.operator->());
                return;
            }
        }
        // A path of ASCII alone has no other spelling: the lookup above
        // has decided it.
        const bool ascii = std::all_of(devicePath.cbegin(), devicePath.cend(),
                                       [](QChar c) { return c.unicode() < 0x80; });
        const std::optional<QByteArray> phoneBytes = ascii ? std::nullopt : macRomanBytes(devicePath);
        if (!phoneBytes)
            return;
        auto rows = db.executeQuery(
            QStringLiteral("SELECT * FROM localDevice WHERE deviceFilePath LIKE ? ESCAPE '\\'"),
            {likePrefixPattern(QFileInfo(devicePath).path())});
        while (rows && rows->next()) {
            if (macRomanBytes(rows->stringForColumn(QStringLiteral("deviceFilePath"))) == phoneBytes) {
                take(*rows.operator->());
                return;
            }
        }
    };
    const bool loaded = m_runLookups->answers(devicePath);
    if (!loaded) {
        database->executeSqlIngBlock(lookUp);
    } else if (const RunLookups::Row* row = m_runLookups->row(devicePath)) {
        found = true;
        recordedTime = row->deviceTime;
        recordedDevicePath = row->devicePath;
        recordedLocalPath = row->localPath;
        recordedLocalID = row->localFileID;
        recordedLocalTime = row->localTime;
        recordedGroup = row->fileGroup;
    }

    bool needed = true;
    QString staleLocalPath;
    const PCDevicePtr phoneDevice = m_syncDevice ? m_syncDevice->device() : nullptr;
    if (found) {
        // Whole seconds: phone times are recorded so.
        if (double(qint64(seconds(media->deviceMediaModifiedDate()))) <= recordedTime) {
            needed = false;
        } else if (phoneDevice && !phoneDevice->needUpdateModifiedDate()
                   && isOwnSentCopy(recordedGroup, recordedLocalID, recordedLocalTime, recordedTime,
                                    recordedLocalPath, qint64(media->size()))) {
            needed = false;
        } else {
            // The row as stored: a row found by its composed or Mac OS Roman
            // twin does not carry the phone's own spelling.
            database->deleteFromLocalDeviceWithDevicePath(recordedDevicePath);
            staleLocalPath = recordedLocalPath;
        }
    }
    // A path the run's start found no deviceMediaOut row of has none.
    if (needed && (!loaded || m_runLookups->isListedOut(devicePath)))
        needed = !database->isMediaOut(devicePath, qint32(seconds(media->deviceMediaModifiedDate())),
                                       qint64(media->size()));
    media->setIsInDB(!needed);
    if (!needed)
        return true;

    generateImportingPath(media, media->type());
    if (media->hostMediaPath().isEmpty()) {
        PCLogControl::outputLog("importing: not imported, path outside the import folder: %s", qPrintable(devicePath));
        media->setIsInDB(true);
        return true;
    }
    const PCDevicePtr device = m_syncDevice ? m_syncDevice->device() : nullptr;
    const bool overwriteMusic = media->type() == 1 && device && !device->needUnplugNotify();
    const QString target = media->hostMediaPath();
    const bool targetExists = !overwriteMusic && QFileInfo::exists(target);
    // Whether a file at the target is ours is told by the rows: the waiting
    // ones first.
    if (targetExists)
        m_importRecorder->drain();
    if (targetExists && !isLeftover(*database, target, media->size(), staleLocalPath))
        media->setHostMediaPath(freeNumberedPath(QFileInfo(target).path(), devicePath));
    return true;
}

void PCDeviceOperation::imported(const PCDeviceMediaPtr& media, qint64, qint64, const OBLError& error,
                                 const QVariant& userData)
{
    addSyncedItemProgress();
    if (!media || media->isInDB())
        return;
    if (isErrorSet(error)) {
        storeRunError(userData, error);
        setStopSyncing(true);
        PCLogControl::outputLog("imported error: %s %s", qPrintable(media->deviceMediaPath()),
                                qPrintable(error.localizedDescription()));
        return;
    }
    const auto database = mediaDatabaseOf(*this);
    if (!database)
        return;
    const QString hostPath = media->hostMediaPath();
    const QString devicePath = media->deviceMediaPath();
    const PCSyncedMediaPtr synced = m_syncedMedia;

    // The library work runs on the recorder's thread while the next files
    // are copied; what it needs of this thread's objects is taken here.
    if (media->type() == 2) {
        m_isAlbumUpdated.store(true);
        const auto record = runRecord(userData);
        const QString deviceName = record ? record->deviceName() : QString();
        const double importTime = seconds(now());
        m_importRecorder->post(devicePath, [database, hostPath, devicePath, deviceName, importTime,
                                            synced](ImportBatch& batch) {
            recordPhotoFromPhone(batch, database, hostPath, devicePath, deviceName, importTime, *synced);
        });
        return;
    }
    if (media->type() == 1) {
        const double deviceTime = seconds(media->deviceMediaModifiedDate());
        const qint64 size = qint64(media->size());
        m_importRecorder->post(devicePath, [database, hostPath, devicePath, deviceTime, size,
                                            synced](ImportBatch& batch) {
            recordSongFromPhone(batch, database, hostPath, devicePath, deviceTime, size, *synced);
        });
    }
}

void PCDeviceOperation::mediaImportingFinished(const OBLError& error, const QVariant& userData)
{
    m_importFolderSeen.clear();
    m_importRecorder->finish();
    m_runLookups->clear();
    if (!isErrorSet(error))
        return;
    storeRunError(userData, error);
    setStopSyncing(true);
    PCLogControl::outputLog("mediaImportingFinished error: %s", qPrintable(error.localizedDescription()));
}

std::optional<QList<PCDeviceMediaPtr>> PCDeviceOperation::getDeviceContents(int mediaType)
{
    const auto contents = deviceContents();
    if (!contents)
        return std::nullopt;
    switch (mediaType) {
    case 1:
        return contents->deviceMusic();
    case 2:
        return contents->deviceGallery();
    case 5:
        return contents->deviceDocuments();
    default:
        return std::nullopt;
    }
}

// Transfers to the phone (sends of a synchronisation, documents).

void PCDeviceOperation::mediaSyncingDidStart(const PCDevicePtr&, const QVariant&) {}

bool PCDeviceOperation::syncing(const PCDeviceMediaPtr&, qint64, qint64, const QVariant&)
{
    PCLogControl::outputLog("syncing stopSyncing:%d", int(stopSyncing()));
    return !stopSyncing();
}

bool PCDeviceOperation::syncing2(const PCDeviceMediaPtr&, PCMediaSyncOperationPtr*, const QVariant&)
{
    PCLogControl::outputLog("syncing2 stopSyncing:%d", int(stopSyncing()));
    return !stopSyncing();
}

namespace {

// What a finished transfer of one item changes; refreshExisting is the
// one-phase form's refresh of a row that already exists.
void recordSyncedItem(PCDeviceOperation& operation, const PCDeviceMediaPtr& media, const QVariant& userData,
                      bool refreshExisting)
{
    const auto database = mediaDatabaseOf(operation);
    if (!media || !database)
        return;
    const QString mediaID = media->mediaID();
    if (media->type() == 5) {
        if (media->isInDB())
            database->executeUpdate(
                QStringLiteral("UPDATE deviceDocumentFile SET deviceFilePath = ?,deviceModificationDate = ? WHERE id = ?"),
                {media->deviceMediaPath(), seconds(media->deviceMediaModifiedDate()), mediaID});
        else
            database->executeUpdate(QStringLiteral("DELETE FROM deviceDocumentFile WHERE id = ?"), {mediaID});
        return;
    }
    const auto record = runRecord(userData);
    const QString group = record ? record->syncingGroup() : QString();
    if (!media->isInDB())
        return;
    bool exists = false;
    double recordedDeviceTime = 0;
    {
        auto rows = database->executeQuery(
            QStringLiteral("SELECT localFileID,deviceModificationDate FROM localDevice WHERE localFileID = ? AND fileGroup = ?"),
            {mediaID, group});
        if (rows && rows->next()) {
            exists = true;
            recordedDeviceTime = rows->doubleForColumn(QStringLiteral("deviceModificationDate"));
        }
    }
    if (exists && !refreshExisting) {
        database->updateLocalDevice(media->deviceMediaPath(), seconds(media->deviceMediaModifiedDate()), mediaID);
    } else if (exists) {
        // The one-phase form: the row follows the file only when its time
        // moved by more than a second.
        const double hostTime = seconds(media->hostMediaModifiedDate());
        if (qAbs(recordedDeviceTime - hostTime) > 1.0)
            database->updateLocalDevice(media->deviceMediaPath(), hostTime, mediaID);
    } else {
        database->insertIntoLocalDevice(mediaID, media->hostMediaPath(), seconds(media->hostMediaModifiedDate()),
                                        media->deviceMediaPath(), seconds(media->deviceMediaModifiedDate()), group);
    }
    PCMapPool::sharedPCMapPool()->updateMediaMapStatus(mediaID);
}

} // namespace

void PCDeviceOperation::synced(const PCDeviceMediaPtr& media, qint64, qint64, const OBLError& error,
                               const QVariant& userData)
{
    addSyncedItemProgress();
    if (isErrorSet(error)) {
        storeRunError(userData, error);
        setStopSyncing(true);
        PCLogControl::outputLog("synced error: %s", qPrintable(error.localizedDescription()));
        return;
    }
    recordSyncedItem(*this, media, userData, true);
}

void PCDeviceOperation::synced2(const PCDeviceMediaPtr& media, const PCMediaSyncOperationPtr&, const OBLError& error,
                                const QVariant& userData)
{
    addSyncedItemProgress();
    if (isErrorSet(error)) {
        storeRunError(userData, error);
        setStopSyncing(true);
        PCLogControl::outputLog("synced2 error: %s", qPrintable(error.localizedDescription()));
        return;
    }
    recordSyncedItem(*this, media, userData, false);
}

void PCDeviceOperation::mediaSyncingFinished(const OBLError& error, qint64, const QVariant& userData)
{
    if (!isErrorSet(error))
        return;
    storeRunError(userData, error);
    setStopSyncing(true);
    PCLogControl::outputLog("mediaSyncingFinished error: %s", qPrintable(error.localizedDescription()));
}

// Album deletions on the phone.

void PCDeviceOperation::albumDeletingDidStart(const QString&, const QVariant&) {}

bool PCDeviceOperation::deleting(const QString&, const QString&, qint64, qint64, const QVariant&)
{
    return !stopSyncing();
}

void PCDeviceOperation::deleted(const QString&, const QString&, qint64, qint64, const OBLError&, const QVariant&)
{
    addSyncedItemProgress(false);
}

void PCDeviceOperation::albumDeletingFinished(const QString&, const OBLError& error, const QVariant& userData)
{
    if (!isErrorSet(error))
        return;
    storeRunError(userData, error);
    setStopSyncing(true);
    PCLogControl::outputLog("albumDeletingFinished error: %s", qPrintable(error.localizedDescription()));
}
