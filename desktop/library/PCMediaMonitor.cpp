#include "PCMediaMonitor.h"
#include "HubrixConstants.h"
#include "OBLBundle.h"
#include "OBLClock.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "OBLPresenter.h"
#include "OBLSingleton.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCMediaPath.h"
#include "PCMonitorFolder.h"
#include "PCProCon.h"
#include "VLResultSet.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <chrono>
#include <exception>

namespace {

QString joinedPaths(const QStringList& paths)
{
    return QStringLiteral("(%1)").arg(paths.join(QStringLiteral(", ")));
}

QString joinedFolders(const QList<std::shared_ptr<PCMonitorFolder>>& folders)
{
    QStringList paths;
    for (const auto& folder : folders)
        paths.append(folder->folderPath());
    return joinedPaths(paths);
}

// Whether a reported path lies at any depth below a cloud client's cache.
bool isInsideDropboxCache(const QString& path)
{
    if (!path.startsWith(u'/'))
        return true;
    for (QString current = path; current != QStringLiteral("/"); current = PCParentPath(current)) {
        if (current.isEmpty())
            return true;
        if (PCLastComponent(current).compare(QStringLiteral(".dropbox.cache"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The one worker on which the changes the streams deliver are looked at.
struct MonitorChangeLane
{
    OBLOperationQueue queue{QStringLiteral("Library monitor changes")};
    MonitorChangeLane() { queue.setMaxConcurrentOperationCount(1); }
    void stopForGood() { queue.stopForGood(); }
};

} // namespace

const QString PCMediaMonitorTask::watchLimitMessageKey = QStringLiteral("MonitorWatchLimit");
const QString PCImportingMonitorTask::galleryFolderID = QStringLiteral("B5EDDA04-36C5-44D3-8C99-928GA54292A");
const QString PCImportingMonitorTask::musicFolderID = QStringLiteral("CGH8DA03-36C5-46D3-8U77-C3FCD40E780E");

PCMediaMonitorTask::PCMediaMonitorTask() : m_stopCounter(std::make_unique<PCProCon>()) {}

PCMediaMonitorTask::~PCMediaMonitorTask()
{
    const std::scoped_lock lock(m_lock);
    m_kdEventStream.reset();
    for (const auto& folder : std::as_const(m_monitorFolders))
        folder->stopQueryThread();
}

bool PCMediaMonitorTask::restartMonitor()
{
    const std::scoped_lock lock(m_lock);
    closeMonitor();
    for (const auto& folder : std::as_const(m_monitorFolders))
        folder->waitQueryThread();
    m_monitorFolders.clear();
    createMonitorFolders();

    QStringList paths;
    for (const auto& folder : std::as_const(m_monitorFolders))
        paths.append(folder->folderPath());
    PCLogControl::outputLog("PCMediaMonitorTask restartMonitor folders:%s", qPrintable(joinedPaths(paths)));
    if (paths.isEmpty())
        return false;

    m_kdEventStream = KDFSEventStream::startedEventStreamForPaths(QSet<QString>(paths.cbegin(), paths.cend()),
                                                                  weak_from_this());
    if (!m_kdEventStream) {
        PCLogControl::outputLog("PCMediaMonitorTask restartMonitor no event stream");
        showWatchLimitBox(paths.constFirst());
        return false;
    }
    if (m_kdEventStream->reachedWatchLimit()) {
        // Name the monitored folder that could not be watched whole.
        const QString unwatched = m_kdEventStream->unwatchedPaths().value(0);
        QString folderPath = unwatched;
        for (const auto& folder : std::as_const(m_monitorFolders)) {
            if (PCPathHasPrefix(unwatched, folder->folderPath())) {
                folderPath = folder->folderPath();
                break;
            }
        }
        showWatchLimitBox(folderPath);
    }
    return true;
}

void PCMediaMonitorTask::showWatchLimitBox(const QString& folder)
{
    PCLogControl::outputLog("PCMediaMonitorTask watch limit folder:%s", qPrintable(folder));
    OBLPresenter::MessageBox box;
    box.key = watchLimitMessageKey;
    box.title = OBLLocalization::localizedString(QStringLiteral("MonitorWatchLimit_Title"));
    box.text = OBLLocalization::localizedString(QStringLiteral("MonitorWatchLimit_Body"))
                   .replace(QStringLiteral("%@"), folder);
    // The restart may run on a worker that must not wait for the user.
    OBLMainThread::async([box] { OBLPresenter::shared()->showMessageBox(box); });
}

void PCMediaMonitorTask::setMonitorTaskDelegate(PCMediaMonitor* delegate)
{
    const std::scoped_lock lock(m_lock);
    m_monitorTaskDelegate.store(delegate);
}

void PCMediaMonitorTask::closeMonitor()
{
    const std::scoped_lock lock(m_lock);
    if (!m_kdEventStream)
        return;
    PCLogControl::outputLog("PCMediaMonitorTask closeMonitor folders:%s", qPrintable(joinedFolders(m_monitorFolders)));
    // Hands what is still pending to this task on this thread (the lock is
    // recursive), so closing never waits for the main thread.
    m_kdEventStream->stop();
    m_kdEventStream.reset();
}

void PCMediaMonitorTask::stopMonitor()
{
    const std::scoped_lock lock(m_lock);
    const qint64 remained = m_stopCounter->produce();
    PCLogControl::outputLog("PCMediaMonitorTask stopMonitor remained:%d folders:%s", int(remained),
                            qPrintable(joinedFolders(m_monitorFolders)));
}

void PCMediaMonitorTask::resumeMonitor()
{
    const std::scoped_lock lock(m_lock);
    const qint64 remained = m_stopCounter->consume();
    PCLogControl::outputLog("PCMediaMonitorTask resumeMonitor remained:%d folders:%s", int(remained),
                            qPrintable(joinedFolders(m_monitorFolders)));
    if (m_stopCounter->isEmpty())
        processPendingfolders();
}

void PCMediaMonitorTask::foldersUpdated(const QStringList& paths)
{
    // A change looks at the disk, may wait for a folder's query to stop and
    // writes the phones' databases: not on the main thread, where the stream
    // delivers. The lane keeps the changes in the order they came.
    if (OBLMainThread::isMainThread()) {
        const std::weak_ptr<PCMediaMonitorTask> weak = weak_from_this();
        if (!weak.expired()) {
            OBLSingleton<MonitorChangeLane>::instance()->queue.addOperation([weak, paths] {
                if (const auto task = weak.lock())
                    task->foldersUpdated(paths);
            });
            return;
        }
    }
    for (const QString& path : paths) {
        if (!isInsideDropboxCache(path))
            folderUpdatedWithPath(path);
    }
}

void PCMediaMonitorTask::directoryDidChange(DirectoryWatcher* watcher)
{
    if (watcher)
        foldersUpdated({watcher->path()});
}

void PCMediaMonitorTask::folderUpdatedWithPath(const QString& path)
{
    const std::scoped_lock lock(m_lock);
    if (m_stopCounter->isEmpty()) {
        folderUpdated(path);
        return;
    }
    PCLogControl::outputLog("_stopCounter is not empty");
    addPendingfolder(path);
}

void PCMediaMonitorTask::folderUpdatedByOBL(const QString& path)
{
    PCLogControl::outputLog("MediaMonitorTask folderUpdatedByOBL:%s", qPrintable(path));
    folderUpdatedWithPath(path);
}

void PCMediaMonitorTask::addPendingfolder(const QString& path)
{
    PCLogControl::outputLog("MediaMonitorTask addPendingfolder:%s", qPrintable(path));
    const std::scoped_lock lock(m_lock);
    m_pendingFolders.insert(path);
}

void PCMediaMonitorTask::processPendingfolders()
{
    const std::scoped_lock lock(m_lock);
    if (m_pendingFolders.isEmpty())
        return;
    const QStringList paths(m_pendingFolders.cbegin(), m_pendingFolders.cend());
    m_pendingFolders.clear();
    PCLogControl::outputLog("MediaMonitorTask processPendingfolders:%s", qPrintable(joinedPaths(paths)));
    for (const QString& path : paths)
        folderUpdated(path);
}

void PCMediaMonitorTask::folderUpdated(const QString& path)
{
    PCLogControl::outputLog("MediaMonitorTask folderUpdated path:%s", qPrintable(path));
    const QList<std::shared_ptr<PCMonitorFolder>> folders = monitorFolders();
    for (const auto& folder : folders) {
        // At or below the folder: "Music2" is not inside "Music".
        if (!PCPathHasPrefix(path, folder->folderPath()))
            continue;
        PCLogControl::outputLog("MediaMonitorTask folderUpdated watch folder:%s", qPrintable(folder->folderPath()));
        const bool exists = QFileInfo(folder->folderPath()).isDir();
        if (folder->folderType() == 8) {
            if (exists) {
                PCLogControl::outputLog("MediaMonitorTask query document folder:%s",
                                        qPrintable(folder->folderPath()));
                folder->stopQueryThread();
                folder->startQueryThread();
            } else {
                PCLogControl::outputLog("MediaMonitorTask document folder:%s removed",
                                        qPrintable(folder->folderPath()));
                markDocumentFolderRemoved(*folder);
            }
            continue;
        }
        if (exists)
            PCLogControl::outputLog("MediaMonitorTask update watch folder:%s existed", qPrintable(path));
        else
            PCLogControl::outputLog("MediaMonitorTask watch folder::%s removed", qPrintable(path));
        PCMediaMonitor* monitor = m_monitorTaskDelegate.load();
        if (!monitor)
            continue;
        if (monitor->afterDelay() >= 1)
            monitor->folderUpdateAdded(path, folder->folderPath());
        else
            monitor->folderUpdated(path, folder->folderPath());
    }
}

void PCMediaMonitorTask::markDocumentFolderRemoved(const PCMonitorFolder& folder)
{
    for (const PCDeviceSyncDatabasePtr& database :
         PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray()) {
        database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
            bool known = false;
            {
                auto rows = db.executeQuery(QStringLiteral("SELECT id FROM deviceDocument WHERE id = ?"),
                                            {folder.folderID()});
                known = rows && rows->next();
            }
            if (known)
                db.executeUpdate(QStringLiteral("UPDATE deviceDocumentFile SET localFileState = ? WHERE parentID = ?"),
                                 {0, folder.folderID()});
        });
    }
}

qint64 PCMediaMonitorTask::stopCounterRemained() const
{
    return m_stopCounter->remained();
}

QSet<QString> PCMediaMonitorTask::pendingFolders() const
{
    const std::scoped_lock lock(m_lock);
    return m_pendingFolders;
}

QStringList PCMediaMonitorTask::monitorFolderPaths() const
{
    QStringList paths;
    for (const auto& folder : monitorFolders())
        paths.append(folder->folderPath());
    return paths;
}

QList<std::shared_ptr<PCMonitorFolder>> PCMediaMonitorTask::monitorFolders() const
{
    const std::scoped_lock lock(m_lock);
    return m_monitorFolders;
}

bool PCMediaMonitorTask::isOpen() const
{
    const std::scoped_lock lock(m_lock);
    return m_kdEventStream != nullptr;
}

int PCMediaMonitorTask::watchedDirectoryCount() const
{
    const std::scoped_lock lock(m_lock);
    return m_kdEventStream ? m_kdEventStream->watchCount() : 0;
}

void PCMediaMonitorTask::addMonitorFolder(const QString& path, const QString& folderID, qint64 folderType)
{
    m_monitorFolders.append(PCMonitorFolder::folderWithFolderPath(path, folderID, folderType, this));
}

void PCLibraryMonitorTask::createMonitorFolders()
{
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    for (const PCMediaCategory& category : database->fetchMediaCategorys(PCMediaDatabase::categoryAll, 2, false)) {
        addMonitorFolder(category.categoryPath(), category.categoryID(), 2);
        if (category.categoryName() != QStringLiteral("Zelto"))
            continue;
        QDirIterator it(category.categoryPath(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            addMonitorFolder(it.next(), category.categoryID(), 2);
    }
    for (const PCMediaCategory& category : database->fetchMediaCategorys(PCMediaDatabase::categoryAll, 4, false)) {
        bool merged = false;
        for (const auto& folder : std::as_const(m_monitorFolders)) {
            if (PCMediaKey(folder->folderPath()) == PCMediaKey(category.categoryPath())) {
                folder->setFolderType(6);
                merged = true;
                break;
            }
        }
        if (!merged)
            addMonitorFolder(category.categoryPath(), category.categoryID(), 4);
    }
}

void PCImportingMonitorTask::addDeviceSyncFolders()
{
    addMonitorFolder(HubrixConstants::deviceGalleryPath(), galleryFolderID, 2);
    addMonitorFolder(HubrixConstants::deviceMusicPath(), musicFolderID, 4);
}

void PCDocumentMonitorTask::addDocumentFolders()
{
    for (const PCDeviceSyncDatabasePtr& database :
         PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDBArray()) {
        for (const PCDeviceSyncDatabase::DocumentFolder& folder : database->documentFolders())
            addMonitorFolder(folder.path, folder.id, 8);
    }
}

PCMediaMonitor::PCMediaMonitor()
    : PCMediaMonitor({std::make_shared<PCLibraryMonitorTask>(), std::make_shared<PCImportingMonitorTask>(),
                      std::make_shared<PCDocumentMonitorTask>()})
{
}

PCMediaMonitor::PCMediaMonitor(QList<std::shared_ptr<PCMediaMonitorTask>> tasks)
    : m_mediaMonitorTaskArray(std::move(tasks))
{
    for (const auto& task : m_mediaMonitorTaskArray)
        task->setMonitorTaskDelegate(this);
    initProcessThread();
    startProcessingThread();
}

PCMediaMonitor::~PCMediaMonitor()
{
    // First: a change on the changes' worker may be reaching this monitor.
    for (const auto& task : m_mediaMonitorTaskArray)
        task->setMonitorTaskDelegate(nullptr);
    for (const auto& task : m_mediaMonitorTaskArray)
        task->closeMonitor();
    stopProcessingThread();
    if (m_processThread.joinable())
        m_processThread.join();
}

std::shared_ptr<PCMediaMonitor> PCMediaMonitor::sharedPCMediaMonitor()
{
    return OBLSingleton<PCMediaMonitor>::instance();
}

std::shared_ptr<PCMediaMonitorTask> PCMediaMonitor::mediaMonitorTask(int index) const
{
    return index >= 0 && index < m_mediaMonitorTaskArray.size() ? m_mediaMonitorTaskArray.at(index) : nullptr;
}

void PCMediaMonitor::restartAllMonitor()
{
    for (const auto& task : m_mediaMonitorTaskArray)
        task->restartMonitor();
    for (const auto& task : m_mediaMonitorTaskArray)
        task->resumeMonitor();
}

int PCMediaMonitor::monitorInterval()
{
    const int interval = OBLBundle::mainBundle().infoDictionary().value(QStringLiteral("MonitorInterval")).toInt();
    return interval > 0 ? interval : 3;
}

void PCMediaMonitor::folderUpdated(const QString& path, const QString& inWatchFolder)
{
    const std::scoped_lock lock(m_dictionaryMutex);
    m_deferInterval = monitorInterval();
    recordChange(path, inWatchFolder);
}

void PCMediaMonitor::folderUpdateAdded(const QString& path, const QString& inWatchFolder)
{
    const std::scoped_lock lock(m_dictionaryMutex);
    recordChange(path, inWatchFolder);
}

void PCMediaMonitor::recordChange(const QString& path, const QString& inWatchFolder)
{
    m_updatedWatchFolderDictionary[inWatchFolder].append(path);
}

PCUpdatedWatchFolders PCMediaMonitor::updatedWatchFolderDictionary() const
{
    // A copy that shares no container with the one the changes' worker
    // grows: a shared one would be changed in place once the caller lets
    // go of it, and the checker cannot see that order.
    const std::scoped_lock lock(m_dictionaryMutex);
    PCUpdatedWatchFolders copy;
    for (auto it = m_updatedWatchFolderDictionary.cbegin(); it != m_updatedWatchFolderDictionary.cend(); ++it)
        copy.insert(it.key(), QStringList(it.value().cbegin(), it.value().cend()));
    return copy;
}

void PCMediaMonitor::initProcessThread()
{
    const std::scoped_lock lock(m_conditionMutex);
    m_isCancel = false;
    m_isProcessing = true;
    m_isInterrupt = false;
}

void PCMediaMonitor::breakProcessingThread()
{
    {
        const std::scoped_lock lock(m_conditionMutex);
        m_isProcessing = false;
    }
    m_condition.notify_all();
}

void PCMediaMonitor::stopProcessingThread()
{
    std::unique_lock lock(m_conditionMutex);
    m_isCancel = true;
    m_condition.notify_all();
    m_condition.wait(lock, [this] { return !m_isProcessing; });
}

void PCMediaMonitor::waitProcessingThread()
{
    std::unique_lock lock(m_conditionMutex);
    m_condition.wait(lock, [this] { return !m_isProcessing || m_isInterrupt; });
    m_isInterrupt = false;
}

bool PCMediaMonitor::isProcessing() const
{
    const std::scoped_lock lock(m_conditionMutex);
    return m_isProcessing;
}

void PCMediaMonitor::folderUpdatedByOBL(const QString& path)
{
    PCLogControl::outputLog("MediaMonitor folderUpdatedByOBL:%s", qPrintable(path));
    // Only a window tree this application does not have calls it: reported,
    // never fatal.
    PCLogControl::outputLog("folderUpdatedByOBL not support!!!");
}

void PCMediaMonitor::setFolderRefresher(FolderRefresher refresher)
{
    const std::scoped_lock lock(m_refresherMutex);
    m_refresher = std::move(refresher);
}

void PCMediaMonitor::startProcessingThread()
{
    m_processThread = std::thread([this] { runMediaMonitor(); });
}

void PCMediaMonitor::runMediaMonitor()
{
    for (;;) {
        {
            const std::scoped_lock lock(m_conditionMutex);
            if (m_isCancel)
                break;
        }
        PCUpdatedWatchFolders batch;
        bool handOver = false;
        {
            const std::scoped_lock lock(m_dictionaryMutex);
            qint64 delay = m_deferInterval;
            if (delay > 0) {
                m_deferInterval = --delay;
                PCLogControl::outputLog("Monitor runMediaMonitor delay begin,[%d]", int(delay));
            }
            if (delay <= 0 && !m_updatedWatchFolderDictionary.isEmpty()) {
                PCLogControl::outputLog("Monitor runMediaMonitor delay end");
                batch.swap(m_updatedWatchFolderDictionary);
                handOver = true;
            }
        }
        if (handOver) {
            // One failing refresh loses its batch, not the monitor.
            try {
                FolderRefresher refresher;
                {
                    const std::scoped_lock lock(m_refresherMutex);
                    refresher = m_refresher;
                }
                if (refresher)
                    refresher(batch);
                else
                    PCMediaOperation::sharedPCMediaOperation()->refreshLibraryFromFileMonitor(batch);
            } catch (const std::exception& error) {
                PCLogControl::outputLog("runMediaMonitor Exception:%s", error.what());
            } catch (...) {
                PCLogControl::outputLog("runMediaMonitor Exception:%s", "unknown");
            }
        }
        const auto clock = OBLClock::current();
        std::unique_lock lock(m_conditionMutex);
        clock->waitFor(lock, m_condition, std::chrono::seconds(1), [this] { return m_isCancel; });
        if (clock->isInterrupted())
            break;
    }
    PCLogControl::outputLog("runMediaMonitor exit");
    breakProcessingThread();
}
