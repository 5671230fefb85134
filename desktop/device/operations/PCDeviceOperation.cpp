#include "PCDeviceOperation.h"

#include "BARManager.h"
#include "HubrixConstants.h"
#include "OBLBundle.h"
#include "OBLClock.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLUserDefaults.h"
#include "PCDeviceContents.h"
#include "PCDeviceImport.h"
#include "PCDeviceMediaData.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMediaTaskQueue.h"
#include "PCPIMOperation.h"
#include "PCSyncDevice.h"
#include "SyncOp.h"
#include "VaultraOp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>

namespace {

QString deviceOperationText(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

void makeFolder(const QString& path)
{
    const QFileInfo info(path);
    if (!(info.exists() && info.isDir()))
        QDir().mkpath(path);
}

} // namespace

PCDeviceOperation::PCDeviceOperation(PCSyncDevice* syncDevice)
    : m_syncDevice(syncDevice), m_importRecorder(std::make_shared<PCDeviceImport::ImportRecorder>()),
      m_runLookups(std::make_shared<PCDeviceImport::RunLookups>())
{
}

PCDeviceOperation::~PCDeviceOperation()
{
    std::vector<OwnedThread> threads;
    {
        const std::scoped_lock lock(m_threadsLock);
        threads.swap(m_threads);
    }
    for (OwnedThread& owned : threads) {
        if (owned.thread.get_id() == std::this_thread::get_id())
            owned.thread.detach(); // the engine's last owner let go on this thread, which ends right after
        else if (owned.thread.joinable())
            owned.thread.join();
    }
}

// ---- accessors -------------------------------------------------------------

QString PCDeviceOperation::importGalleryPath() const
{
    const std::scoped_lock lock(m_lock);
    return m_importGalleryPath;
}

void PCDeviceOperation::setImportGalleryPath(const QString& path)
{
    const std::scoped_lock lock(m_lock);
    m_importGalleryPath = path;
}

QString PCDeviceOperation::importMusicPath() const
{
    const std::scoped_lock lock(m_lock);
    return m_importMusicPath;
}

void PCDeviceOperation::setImportMusicPath(const QString& path)
{
    const std::scoped_lock lock(m_lock);
    m_importMusicPath = path;
}

std::shared_ptr<PCDeviceSyncDatabase> PCDeviceOperation::deviceSyncDatabase() const
{
    const std::scoped_lock lock(m_lock);
    return m_deviceSyncDatabase;
}

void PCDeviceOperation::setDeviceSyncDatabase(std::shared_ptr<PCDeviceSyncDatabase> database)
{
    const std::scoped_lock lock(m_lock);
    m_deviceSyncDatabase = std::move(database);
}

std::shared_ptr<PCDeviceContents> PCDeviceOperation::deviceContents() const
{
    const std::scoped_lock lock(m_lock);
    return m_deviceContents;
}

void PCDeviceOperation::setDeviceContents(std::shared_ptr<PCDeviceContents> contents)
{
    const std::scoped_lock lock(m_lock);
    m_deviceContents = std::move(contents);
}

QStringList PCDeviceOperation::importedPlaylist() const
{
    const std::scoped_lock lock(m_lock);
    return m_importedPlaylist;
}

void PCDeviceOperation::addImportedPlaylist(const QString& playlistID)
{
    const std::scoped_lock lock(m_lock);
    if (!m_importedPlaylist.contains(playlistID))
        m_importedPlaylist.append(playlistID);
}

std::shared_ptr<SyncOp> PCDeviceOperation::syncOp() const
{
    const std::scoped_lock lock(m_lock);
    return m_syncOp;
}

std::shared_ptr<VaultraOp> PCDeviceOperation::vaultraOp() const
{
    const std::scoped_lock lock(m_lock);
    return m_vaultraop;
}

std::shared_ptr<IPimora> PCDeviceOperation::pimInterface() const
{
    {
        const std::scoped_lock lock(m_lock);
        if (m_pimInterface)
            return m_pimInterface;
    }
    return PCPIMOperation::sharedPCPIMOperation()->pimInterface();
}

void PCDeviceOperation::setPimInterface(std::shared_ptr<IPimora> pim)
{
    const std::scoped_lock lock(m_lock);
    m_pimInterface = std::move(pim);
}

void PCDeviceOperation::startOwnedThread(std::function<void()> work)
{
    const std::scoped_lock lock(m_threadsLock);
    // Threads that have ended are joined here, so the list stays short.
    std::erase_if(m_threads, [](OwnedThread& owned) {
        if (!owned.done->load())
            return false;
        owned.thread.join();
        return true;
    });
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([work = std::move(work), done] {
        work();
        done->store(true);
    });
    m_threads.push_back({std::move(thread), std::move(done)});
}

void PCDeviceOperation::pauseFor(double seconds) const
{
    OBLClock::current()->sleepFor(std::chrono::duration_cast<OBLClock::Duration>(std::chrono::duration<double>(seconds)));
}

// ---- progress ----------------------------------------------------------------

void PCDeviceOperation::syncProgress()
{
    if (!m_syncDevice || m_syncDevice->deviceState() != 4)
        return;
    const qint64 total = devicePIMSyncProgress() + deviceMediaSyncProgress();
    PCDeviceOperationDelegate* const listener = delegate();
    if (!listener)
        return;
    const qint64 shown = std::max(std::min<qint64>(total, 100), m_lastShownProgress.load());
    m_lastShownProgress.store(shown);
    listener->syncProcessing(shown);
    if (const auto task = syncOp(); task && !task->isCancel())
        task->setProcess(double(shown));
}

void PCDeviceOperation::addSyncedItemProgress(bool cap)
{
    const qint64 items = ++m_deviceSyncedItems;
    if (const auto contents = deviceContents(); contents && contents->syncItems() > 0 && contents->syncGroups() > 0) {
        float value = float(contents->syncMediaGroups()) / float(contents->syncGroups())
                      * (float(items) / float(contents->syncItems())) * 100.0f;
        value = std::max(value, 1.0f);
        if (cap)
            value = std::min(value, 100.0f);
        setDeviceMediaSyncProgress(qint64(value));
    }
    PCLogControl::outputLog("PCDeviceOperation progress: %lld",
                            qlonglong(deviceMediaSyncProgress() + devicePIMSyncProgress()));
    const std::weak_ptr<PCDeviceOperation> self = weak_from_this();
    OBLMainThread::async([self] {
        if (const auto engine = self.lock())
            engine->syncProgress();
    });
    pauseFor(0.01);
}

// ---- stop ------------------------------------------------------------------------

void PCDeviceOperation::stopSync()
{
    if (isVaultraWorking())
        BARManager::sharedBARManager()->cancel();
    const std::scoped_lock lock(m_syncConditionLock.mutex);
    if (isSyncing())
        stopSyncThread();
}

void PCDeviceOperation::stopSyncThread()
{
    setStopSyncing(true);
    PCMediaTaskQueue::sharedPCMediaTaskQueue()->interruptWaitAllTasks();
}

void PCDeviceOperation::endRunUnderLock()
{
    {
        const std::scoped_lock lock(m_syncConditionLock.mutex);
        setIsSyncing(false);
    }
    m_syncConditionLock.condition.notify_all();
}

// ---- small duties ----------------------------------------------------------------

bool PCDeviceOperation::syncTest()
{
    if (!deviceSyncDatabase() && m_syncDevice)
        setDeviceSyncDatabase(
            PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(m_syncDevice->deviceUUID()));
    const std::scoped_lock lock(m_lock);
    if (!m_deviceContents)
        m_deviceContents = std::make_shared<PCDeviceContents>();
    return true;
}

void PCDeviceOperation::refreshDeviceDesc(PCSyncDevice& phone)
{
    switch (phone.deviceState()) {
    case 1:
        phone.setDeviceDesc(deviceOperationText("CONNECTING"));
        break;
    case 4:
        phone.setDeviceDesc(deviceOperationText("SYNCING_PERCENT"));
        break;
    case 0:
    case 2:
    case 3:
    case 5:
        phone.setDeviceDesc(phone.deviceName());
        break;
    default:
        break;
    }
}

void PCDeviceOperation::createGallerySyncPath()
{
    if (!m_syncDevice)
        return;
    const QString folder = HubrixConstants::deviceGalleryPath() + QLatin1Char('/') + m_syncDevice->deviceUUID();
    makeFolder(folder);
    const QString gallery = folder + QStringLiteral("/GALLERY");
    makeFolder(gallery);
    setImportGalleryPath(gallery);
}

void PCDeviceOperation::createMusicSyncPath()
{
    if (!m_syncDevice)
        return;
    const QString folder = HubrixConstants::deviceMusicPath() + QLatin1Char('/') + m_syncDevice->deviceUUID();
    makeFolder(folder);
    const QString music = folder + QStringLiteral("/MUSIC");
    makeFolder(music);
    setImportMusicPath(music);
}

bool PCDeviceOperation::isiPhoneTransferSyncON(const PCDeviceMediaData& row) const
{
    static const char* const suffixes[] = {"Transfer_Contacts",    "Transfer_Calendar",   "Transfer_Messages",
                                           "Transfer_Playlists",   "Transfer_Camera_roll", "Transfer_Wallpaper",
                                           "Transfer_Bookmarks",   "Transfer_Applists"};
    const qint32 type = row.storageType();
    if (type < 7 || type > 14)
        return false;
    const QString key = PCDeviceMgr::sharedPCDeviceMgr()->deviceUUID() + QString::fromLatin1(suffixes[type - 7]);
    return OBLUserDefaults::objectForKey(key).toBool();
}

QString PCDeviceOperation::devicePIMCacheDirectory()
{
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QString identifier = OBLBundle::mainBundle().infoDictionary().value(QStringLiteral("CFBundleIdentifier")).toString();
    if (identifier.isEmpty())
        identifier = QCoreApplication::applicationName();
    const QString bundle = caches + QLatin1Char('/') + identifier;
    makeFolder(bundle);
    const QString pim = bundle + QStringLiteral("/PIMCache");
    makeFolder(pim);
    return pim;
}

bool PCDeviceOperation::answers(MapStatusUpdatedDelegate::Method) const
{
    return true;
}

bool PCDeviceOperation::deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>&)
{
    return true;
}

bool PCDeviceOperation::deviceMapMediaUpdated(const QVariant&)
{
    return true;
}
