// The full synchronisation of a phone: its start on the main thread, its
// body on the task queue's worker, the media steps and the end on the main
// thread.
#include "PCDeviceOperation.h"

#include "DCError.h"
#include "HubrixAppServices.h"
#include "HubrixNotifications.h"
#include "OBLEventMaker.h"
#include "OBLEventMapPool.h"
#include "OBLClock.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "PCDevice.h"
#include "PCDeviceContents.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCSyncDevice.h"
#include "PCSyncLibraryCache.h"
#include "PCSyncDeviceRecord.h"
#include "QVMessageBox.h"
#include "SyncOp.h"


namespace {

QString syncText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

void postSyncNotification(const char* name)
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification(QString::fromLatin1(name)));
}

// The media collection's kinds.
constexpr int musicCollection = 0;
constexpr int galleryCollection = 1;

bool hasError(const PCSyncDeviceRecord& record)
{
    return !record.error().domain().isEmpty();
}


} // namespace

void PCDeviceOperation::clearRunState()
{
    setStopSyncing(false);
    setIsSyncing(true);
    m_isAlbumUpdated.store(false);
    m_isPlaylistUpdated.store(false);
    {
        const std::scoped_lock lock(m_lock);
        m_importedPlaylist.clear();
    }
    setDevicePIMSyncProgress(0);
    setDeviceMediaSyncProgress(0);
    m_lastShownProgress.store(0);
    m_deviceSyncedItems.store(0);
}

bool PCDeviceOperation::syncDevice()
{
    clearRunState();
    createMusicSyncPath();
    createGallerySyncPath();
    m_syncedMedia->clear();
    if (m_syncDevice)
        m_syncDevice->setDeviceDesc(syncText("SYNCING_PERCENT")
                                          .replace(QLatin1String("%d"), QStringLiteral("1"))
                                          .replace(QLatin1String("%%"), QLatin1String("%")));
    // Queued from the main thread's next turn: the task queue belongs to the
    // main thread, and a caller that holds the main thread waiting for the
    // queue must not find this run in it (the run's end waits for the main
    // thread).
    const std::weak_ptr<PCDeviceOperation> self = weak_from_this();
    OBLMainThread::async([self] {
        const auto engine = self.lock();
        if (!engine)
            return;
        const auto task = std::make_shared<SyncOp>(engine);
        task->addToQueue(OBLTaskQueue::sharedOBLTaskQueue());
    });
    return true;
}

void PCDeviceOperation::syncDeviceThread(SyncOp& task)
{
    {
        const std::scoped_lock lock(m_lock);
        m_syncOp = std::static_pointer_cast<SyncOp>(task.shared_from_this());
    }
    m_syncingCalender.store(false);
    m_syncingContact.store(false);
    {
        const std::scoped_lock lock(m_pimFailuresLock);
        m_pimFailures.clear();
        m_pimNotRead.clear();
    }

    auto record = std::make_shared<PCSyncDeviceRecord>();
    PCDevicePtr device;
    if (m_syncDevice) {
        record->setDeviceUUID(m_syncDevice->deviceUUID());
        record->setDeviceName(m_syncDevice->deviceName());
        device = m_syncDevice->device();
    }
    if (device)
        device->syncStarted();
    setDevicePIMSyncProgress(0);
    setDeviceMediaSyncProgress(0);
    m_lastShownProgress.store(0);

    syncTest();
    const auto contents = deviceContents();
    qint32 answer = 2;
    if (m_syncDevice && contents) {
        contents->calcDeviceContents(*m_syncDevice);
        answer = contents->syncTest(*m_syncDevice);
    }
    const bool pimWanted = contents && contents->syncPIMGroups() > 0;

    bool noSpaceDue = false;
    const auto available = [&device] { return device && device->available(); };
    const auto cancelled = [&task] { return task.isCancel(); };
    const auto mustEnd = [this, &record] { return stopSyncing() || hasError(*record); };
    const auto reportProgress = [this] {
        const std::weak_ptr<PCDeviceOperation> self = weak_from_this();
        OBLMainThread::async([self] {
            if (const auto engine = self.lock())
                engine->syncProgress();
        });
        pauseFor(0.01);
    };

    const auto body = [&]() -> bool {
        if (answer == 3) {
            setStopSyncing(true);
            noSpaceDue = true;
            return false;
        }
        if (answer != 1)
            return false;
        if (stopSyncing()) {
            PCLogControl::outputLog("PCDeviceOperation syncDeviceThread: cancelled while the contents were computed");
            return false;
        }
        if (!contents || contents->syncGroups() == 0) {
            PCLogControl::outputLog("no contents need to sync");
            return false;
        }
        const QList<PCDeviceMediaDataPtr> rows = m_syncDevice->deviceMediaDataArray();
        if (!m_syncDevice->deviceStorage().isEmpty()) {
            using Step = void (PCDeviceOperation::*)(const PCDeviceMediaDataPtr&, const PCSyncDeviceRecordPtr&);
            const struct {
                int row;
                Step step;
            } mediaSteps[] = {{1, &PCDeviceOperation::syncDeviceGalleryStep},
                              {0, &PCDeviceOperation::syncDeviceMusicStep},
                              {4, &PCDeviceOperation::syncDeviceDocumentStep}};
            for (const auto& step : mediaSteps) {
                if (available())
                    (this->*step.step)(rows.value(step.row), record);
                else
                    setStopSyncing(true);
                if (cancelled())
                    setStopSyncing(true);
                if (step.row == 1 && isImporting()) {
                    PCSyncLibraryCache::clearAndSave(galleryCollection);
                    m_isImporting.store(false);
                }
                if (mustEnd())
                    return false;
            }
        }
        PCSyncLibraryCache::clearAndSave(musicCollection);
        setDeviceMediaSyncProgress(
            qint64(float(contents->syncMediaGroups()) / float(contents->syncGroups()) * 100.0f));
        reportProgress();

        if (contents->syncPIMGroups() > 0) {
            if (const auto pim = pimInterface())
                pim->initWithID(device, devicePIMCacheDirectory(), false);
            for (const int index : {5, 2, 3}) {
                setDevicePIMSyncProgress(0);
                const PCDeviceMediaDataPtr row = rows.value(index);
                if (!row || !row->syncOption().syncON())
                    continue;
                if (available())
                    syncDevicePIMStep(row, record);
                else
                    setStopSyncing(true);
                if (cancelled())
                    setStopSyncing(true);
                if (mustEnd())
                    return false;
                setDeviceMediaSyncProgress(qint64(
                    float(deviceMediaSyncProgress()) + (1.0f / float(contents->syncGroups())) * 100.0f));
                reportProgress();
            }
            setDevicePIMSyncProgress(0);
            setDeviceMediaSyncProgress(100);
            reportProgress();
            pauseFor(0.2);
        }
        return true;
    };

    if (body()) {
        PCLogControl::outputLog("PCDeviceOperation syncDeviceThread: files and PIM synchronised");
        // A category the PIM bundle failed is no success, though the
        // categories after it still ran.
        const auto failures = takePIMFailures();
        const QStringList synced = takePIMSynced();
        if (!failures.isEmpty() && !hasError(*record)) {
            // Per kind: those that failed, then those that synchronised in
            // the same run.
            QStringList failed;
            for (const auto& failure : failures) {
                if (!failed.contains(failure.first))
                    failed.append(failure.first);
            }
            QString description = syncText("PIM_SYNC_FAILED").arg(failed.join(QStringLiteral(", ")));
            if (!synced.isEmpty())
                description += QLatin1Char(' ') + syncText("PIM_SYNC_DONE").arg(synced.join(QStringLiteral(", ")));
            record->setError(OBLError(PCPIMSyncErrorDomain, failures.first().second,
                                      {{OBLError::localizedDescriptionKey, description}}));
        }
    }
    finishSyncRun(record, noSpaceDue, pimWanted);
}

void PCDeviceOperation::finishSyncRun(const PCSyncDeviceRecordPtr& record, bool noSpaceDue, bool pimPrepared)
{
    if (pimPrepared) {
        if (const auto pim = pimInterface())
            pim->exitSync();
    }
    const PCDevicePtr device = m_syncDevice ? m_syncDevice->device() : nullptr;
    if (device)
        device->syncStopped(!hasError(*record) && !stopSyncing());
    if (m_syncDevice)
        m_syncDevice->updateDeviceStorage();
    // A run that failed (a PIM category among them) did not synchronise the
    // phone: the last time it did stands.
    if (!stopSyncing() && !hasError(*record))
        setLastSyncDate(OBLClock::current()->wallTime());
    OBLEventMapPool::sharedOBLEventMapPool()->updateDeviceEventScanner(true);
    const std::weak_ptr<PCDeviceOperation> self = weak_from_this();
    OBLMainThread::async([self, record] {
        if (const auto engine = self.lock())
            engine->syncFinished(record);
    });
    pauseFor(0.01);
    endRunUnderLock();

    const HubrixAppServices* const app = HubrixAppServices::shared();
    if ((app && app->isAppClosing()) || OBLMainThread::quitHasBegun())
        return;
    if (noSpaceDue) {
        OBLMainThread::async([self] {
            if (const auto engine = self.lock())
                engine->storageNoSpaceMessageBox();
        });
    }
    // Returns unrun once quit has begun.
    OBLMainThread::sync([self] {
        if (const auto engine = self.lock())
            engine->isDoingASyncMessageBox();
    });
    OBLMainThread::sync([self] {
        if (const auto engine = self.lock())
            engine->notReadMessageBox();
    });
}

void PCDeviceOperation::notReadMessageBox()
{
    QStringList names;
    {
        const std::scoped_lock lock(m_pimFailuresLock);
        names = std::exchange(m_pimNotRead, {});
    }
    if (names.isEmpty())
        return;
    QVMessageBox::sharedQVMessageBox()->messageBox(
        syncText("PIM_NOT_READ_TITLE"), 1,
        syncText("PIM_NOT_READ_BODY").replace(QLatin1String("%@"), names.join(QStringLiteral(", "))),
        QStringLiteral("PIM_NOT_READ"));
}

// ---- media steps ---------------------------------------------------------------

void PCDeviceOperation::syncDeviceGalleryStep(const PCDeviceMediaDataPtr& row, const PCSyncDeviceRecordPtr& record)
{
    const PCDevicePtr device = m_syncDevice ? m_syncDevice->device() : nullptr;
    if (!device || !device->available() || !row)
        return;
    markRowSyncing(row);
    const QString key = m_syncDevice->deviceUUID() + QStringLiteral("ImportAllPhotos");
    if (OBLUserDefaults::objectForKey(key).toBool()) {
        m_isImporting.store(true);
        importDeviceGallery(record);
    }
    markRowSynced(row, false);
}

void PCDeviceOperation::syncDeviceMusicStep(const PCDeviceMediaDataPtr& row, const PCSyncDeviceRecordPtr& record)
{
    if (!PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice() || !row || !m_syncDevice)
        return;
    markRowSyncing(row);
    const auto option = row->syncOption();
    const PCDevicePtr device = m_syncDevice->device();
    if (device && device->defaultStorage() && (option.syncMode() & 0x10)) {
        QStringList selected;
        for (const QVariant& id : option.syncArray())
            selected.append(id.toString());
        syncDevicePlaylist_2(selected, record, qint32(option.syncExternalOption()));
    }
    if (option.syncMode() & 0x02)
        importDeviceMusic(record);
    markRowSynced(row, false);
}

void PCDeviceOperation::syncDeviceDocumentStep(const PCDeviceMediaDataPtr& row, const PCSyncDeviceRecordPtr& record)
{
    if (!PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice() || !row)
        return;
    markRowSyncing(row);
    if (row->syncOption().syncON())
        syncDeviceDocuments(record);
    markRowSynced(row, false);
}

void PCDeviceOperation::markRowSyncing(const PCDeviceMediaDataPtr& row)
{
    const std::weak_ptr<PCDeviceOperation> self = weak_from_this();
    OBLMainThread::async([self, row] {
        if (const auto engine = self.lock())
            engine->deviceMediaDataWillSyncing(row);
    });
    pauseFor(0.2);
}

void PCDeviceOperation::markRowSynced(const PCDeviceMediaDataPtr& row, bool failed)
{
    const std::weak_ptr<PCDeviceOperation> self = weak_from_this();
    OBLMainThread::async([self, row, failed] {
        const auto engine = self.lock();
        if (!engine)
            return;
        if (failed)
            row->refreshSyncDateDescriptor();
        else
            engine->deviceMediaDataDidSynced(row);
    });
}

void PCDeviceOperation::deviceMediaDataWillSyncing(const PCDeviceMediaDataPtr& row)
{
    if (row)
        row->setSyncDescriptor(syncText("SYNCING"));
}

void PCDeviceOperation::deviceMediaDataDidSynced(const PCDeviceMediaDataPtr& row)
{
    if (!row)
        return;
    if (!stopSyncing()) {
        auto option = row->syncOption();
        option.setSyncDate(OBLClock::current()->wallTime());
        row->setSyncOption(option);
    }
    row->refreshSyncDateDescriptor();
}

// ---- the end, on the main thread ---------------------------------------------

void PCDeviceOperation::syncFinished(const PCSyncDeviceRecordPtr& record)
{
    setIsSyncing(false);
    if (m_syncDevice) {
        m_syncDevice->setDeviceState(3);
        refreshDeviceDesc(*m_syncDevice);
    }
    PCDeviceOperationDelegate* const listener = delegate();
    const OBLError& error = record->error();
    if (hasError(*record)) {
        if (error.domain() == DCDomain && error.code() == 1) {
            if (listener)
                listener->syncFinished(record);
        } else {
            QString message;
            if (error.domain() == DCDomain)
                message = syncText("SYNC_FAILED").replace(QLatin1String("%@"),
                                                          QStringLiteral("[%1]").arg(error.code()));
            else if (error.code() == 640)
                message = syncText("DEVICE_NO_SPACE");
            else
                message = error.localizedDescription();
            QVMessageBox::sharedQVMessageBox()->messageBox(syncText("Unabletosync"), 1, message,
                                                           QStringLiteral("Unabletosync"));
            if (listener)
                listener->syncFailed(record);
        }
    } else {
        if (m_syncDevice) {
            const QList<PCDeviceMediaDataPtr> rows = m_syncDevice->deviceMediaDataArray();
            if (const PCDeviceMediaDataPtr music = rows.value(0)) {
                auto option = music->syncOption();
                QVariantList selection = option.syncArray();
                for (const QString& id : importedPlaylist()) {
                    if (!selection.contains(id))
                        selection.append(id);
                }
                option.setSyncArray(selection);
                music->setSyncOption(option);
            }
            if (const auto database = deviceSyncDatabase())
                database->backupSyncDevice(*m_syncDevice);
        }
        if (listener)
            listener->syncFinished(record);
    }
    if (m_isAlbumUpdated.exchange(false))
        postSyncNotification(PC_NOTIFICATION_CREATEALBUM);
    if (m_isPlaylistUpdated.exchange(false))
        postSyncNotification(PC_NOTIFICATION_CREATEPLAYLIST);
    syncFinishMappool(m_syncedMedia);
    m_syncedMedia->clear();
    const std::weak_ptr<PCDeviceOperation> self = weak_from_this();
    OBLMainThread::async([self] {
        if (const auto engine = self.lock())
            engine->notifyPhoneViewUI();
    });
    startOwnedThread([this] { notifySyncFinished(); });
}

void PCDeviceOperation::syncFinishMappool(const PCSyncedMediaPtr& synced)
{
    const auto pool = PCMapPool::sharedPCMapPool();
    const auto updatedMusic = synced->updatedMusicArray();
    const auto deletedMusic = synced->deletedMusicArray();
    const auto addedMusic = synced->addedMusicArray();
    if (!updatedMusic.isEmpty() || !deletedMusic.isEmpty() || !addedMusic.isEmpty()) {
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_MUSICDIRTY), 1));
        pool->updateMediasMapStatus(updatedMusic, addedMusic, deletedMusic);
    }
    const auto updatedGallery = synced->updatedGalleryArray();
    const auto deletedGallery = synced->deletedGalleryArray();
    const auto addedGallery = synced->addedGalleryArray();
    if (!updatedGallery.isEmpty() || !deletedGallery.isEmpty() || !addedGallery.isEmpty()) {
        OBLNotificationCenter::defaultCenter()->post(
            OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_GALLERYDIRTY), 1));
        pool->updateMediasMapStatus(updatedGallery, addedGallery, deletedGallery);
    } else {
        // One question to the phone per photo sent to it: not on the main
        // thread, which this end of the sync runs on.
        startOwnedThread([pool] { pool->fetchGalleryRemoveInDevice(); });
    }
    OBLEventMaker::sharedOBLEventMaker()->startMakeEvents(15);
}

void PCDeviceOperation::notifyPhoneViewUI()
{
    postSyncNotification(QV_NOTIFICATION_PHONEVIEW_RELOADGALLERY);
    postSyncNotification(QV_NOTIFICATION_PHONEVIEW_RELOADMUSIC);
}

void PCDeviceOperation::notifySyncFinished()
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QString::fromLatin1(PC_NOTIFICATIONSYNCFINISHED), m_syncedMedia));
}

void PCDeviceOperation::storageNoSpaceMessageBox()
{
    QVMessageBox::sharedQVMessageBox()->messageBox(syncText("Unabletosync"), 1, syncText("STORAGE_NO_SPACE"),
                                                   QStringLiteral("Unabletosync"));
}
