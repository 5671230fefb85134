#pragma once
// The folder monitor: three monitor tasks, one per group of watched folders
// (0 the library's gallery and music folders, 1 the phone-import folders,
// 2 the phones' document folders). Code that writes into watched folders
// itself stops a task for the time of its writes (the stops nest); changes
// seen meanwhile are held and replayed when the last stop is resumed.
//
// A change in a media folder joins the monitor's batch; the batch goes to the
// library's refresh once "MonitorInterval" seconds (3 by default) have
// passed since its first change. A change in a document folder re-reads that
// folder's documents at once.
#include "DirectoryWatcher.h"
#include "KDFSEventStream.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class PCMediaMonitor;
class PCMonitorFolder;
class PCProCon;

// Monitored folder path -> the changed paths reported inside it.
using PCUpdatedWatchFolders = QHash<QString, QStringList>;

class PCMediaMonitorTask : public KDFSEventStreamDelegate,
                           public DirectoryWatcherDelegate,
                           public std::enable_shared_from_this<PCMediaMonitorTask>
{
public:
    // The box shown once per restart when the system's inotify limit left
    // folders unwatched.
    static const QString watchLimitMessageKey; // "MonitorWatchLimit"

    PCMediaMonitorTask();
    ~PCMediaMonitorTask() override;
    PCMediaMonitorTask(const PCMediaMonitorTask&) = delete;
    PCMediaMonitorTask& operator=(const PCMediaMonitorTask&) = delete;

    // Rebuilds the watched folders and starts a new stream on them; NO when
    // no stream runs afterwards (no folder, or inotify refused).
    virtual bool restartMonitor();
    virtual void closeMonitor();
    // One more stop; while the count is above zero, changes are held.
    virtual void stopMonitor();
    // One stop less; at zero or below, the held changes are handled.
    virtual void resumeMonitor();

    // The stream's report: changes below a ".dropbox.cache" folder are dropped.
    void foldersUpdated(const QStringList& paths) override;
    void directoryDidChange(DirectoryWatcher* watcher) override;
    // A change inside a watched folder: handled at once, or held while the
    // task is stopped.
    void folderUpdatedWithPath(const QString& path);
    void folderUpdatedByOBL(const QString& path);
    void addPendingfolder(const QString& path);
    void processPendingfolders();
    // Dispatches one change to every folder at or above it.
    virtual void folderUpdated(const QString& path);

    PCMediaMonitor* monitorTaskDelegate() const { return m_monitorTaskDelegate.load(); }
    // Under the task's lock: once it returns, no change still being looked
    // at on the changes' worker reaches the delegate it replaced.
    void setMonitorTaskDelegate(PCMediaMonitor* delegate);

    qint64 stopCounterRemained() const;
    QSet<QString> pendingFolders() const;
    QStringList monitorFolderPaths() const;
    QList<std::shared_ptr<PCMonitorFolder>> monitorFolders() const;
    // Whether a stream runs.
    bool isOpen() const;
    // Directories the running stream watches.
    int watchedDirectoryCount() const;

protected:
    // Fills the watched folders; each kind of task its own group.
    virtual void createMonitorFolders() {}
    void addMonitorFolder(const QString& path, const QString& folderID, qint64 folderType);
    QList<std::shared_ptr<PCMonitorFolder>> m_monitorFolders;

private:
    void showWatchLimitBox(const QString& folder);
    void markDocumentFolderRemoved(const PCMonitorFolder& folder);

    mutable std::recursive_mutex m_lock;
    std::unique_ptr<PCProCon> m_stopCounter;
    QSet<QString> m_pendingFolders;
    std::unique_ptr<KDFSEventStream> m_kdEventStream;
    std::atomic<PCMediaMonitor*> m_monitorTaskDelegate{nullptr};
};

// The library's gallery and music categories.
class PCLibraryMonitorTask : public PCMediaMonitorTask
{
protected:
    void createMonitorFolders() override;
};

// The folders into which media from the phone are imported.
class PCImportingMonitorTask : public PCMediaMonitorTask
{
public:
    static const QString galleryFolderID; // "B5EDDA04-36C5-44D3-8C99-928GA54292A"
    static const QString musicFolderID;   // "CGH8DA03-36C5-46D3-8U77-C3FCD40E780E"

protected:
    void createMonitorFolders() override { addDeviceSyncFolders(); }
    void addDeviceSyncFolders();
};

// The document folders of every phone's sync database.
class PCDocumentMonitorTask : public PCMediaMonitorTask
{
protected:
    void createMonitorFolders() override { addDocumentFolders(); }
    void addDocumentFolders();
};

class PCMediaMonitor
{
public:
    enum TaskKind : int { LibraryTask = 0, ImportingTask = 1, DocumentTask = 2 };
    // Hands a batch over; returns when the library has taken it in.
    using FolderRefresher = std::function<void(const PCUpdatedWatchFolders&)>;

    // The three tasks, then the processing thread.
    PCMediaMonitor();
    // Tests give their own tasks.
    explicit PCMediaMonitor(QList<std::shared_ptr<PCMediaMonitorTask>> tasks);
    // Closes every task and joins the processing thread.
    virtual ~PCMediaMonitor();
    PCMediaMonitor(const PCMediaMonitor&) = delete;
    PCMediaMonitor& operator=(const PCMediaMonitor&) = delete;

    static std::shared_ptr<PCMediaMonitor> sharedPCMediaMonitor();

    // Null for an index outside 0 to 2.
    std::shared_ptr<PCMediaMonitorTask> mediaMonitorTask(int index) const;
    // Restarts tasks 0, 1 and 2, then resumes them in the same order.
    void restartAllMonitor();

    // Starts (or restarts) the countdown and records the change.
    void folderUpdated(const QString& path, const QString& inWatchFolder);
    // Records the change; the running countdown stays.
    void folderUpdateAdded(const QString& path, const QString& inWatchFolder);
    // Seconds left before the pending batch goes; 0 when none is pending.
    int afterDelay() const { return int(m_deferInterval.load()); }
    PCUpdatedWatchFolders updatedWatchFolderDictionary() const;
    // "MonitorInterval" of the information list; 3 when missing or not positive.
    static int monitorInterval();

    void initProcessThread();
    void breakProcessingThread();
    void stopProcessingThread();
    void waitProcessingThread();
    bool isProcessing() const;

    // Not supported: logs and reports.
    void folderUpdatedByOBL(const QString& path);

    // Tests put a recording refresher here; empty gives the library's own.
    void setFolderRefresher(FolderRefresher refresher);

private:
    void startProcessingThread();
    void runMediaMonitor();
    void recordChange(const QString& path, const QString& inWatchFolder);

    const QList<std::shared_ptr<PCMediaMonitorTask>> m_mediaMonitorTaskArray;

    mutable std::mutex m_conditionMutex;
    std::condition_variable m_condition;
    bool m_isCancel = false;
    bool m_isProcessing = false;
    bool m_isInterrupt = false;
    std::thread m_processThread;

    mutable std::mutex m_dictionaryMutex;
    PCUpdatedWatchFolders m_updatedWatchFolderDictionary;
    std::atomic<qint64> m_deferInterval{0};

    mutable std::mutex m_refresherMutex;
    FolderRefresher m_refresher;
};
