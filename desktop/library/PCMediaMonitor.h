#pragma once
// The folder monitor: three monitor tasks, one per group of watched folders
// (0 the library's gallery and music folders, 1 the phone-import folders,
// 2 the phones' document folders). Code that writes into watched folders
// itself stops a task for the time of its writes (the stops nest); changes
// seen meanwhile are held and replayed when the last stop is resumed.
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <mutex>

class PCProCon;

class PCMediaMonitorTask
{
public:
    PCMediaMonitorTask();
    virtual ~PCMediaMonitorTask();
    PCMediaMonitorTask(const PCMediaMonitorTask&) = delete;
    PCMediaMonitorTask& operator=(const PCMediaMonitorTask&) = delete;

    // Rebuilds the watched folders; YES.
    virtual bool restartMonitor();
    virtual void closeMonitor();
    // One more stop; while any stop is held, changes are held as pending.
    virtual void stopMonitor();
    // One stop less; at none, the pending changes are handled.
    virtual void resumeMonitor();

    // A change inside a watched folder: handled at once, or held while the
    // task is stopped.
    void folderUpdatedWithPath(const QString& path);
    void addPendingfolder(const QString& path);
    void processPendingfolders();
    // Dispatches one change to the folder that holds it.
    virtual void folderUpdated(const QString& path);

    qint64 stopCounterRemained() const;
    QSet<QString> pendingFolders() const;
    QStringList monitorFolderPaths() const;

protected:
    // Fills the watched folders; each kind of task its own group.
    virtual void createMonitorFolders() {}
    QStringList m_monitorFolderPaths;

private:
    mutable std::recursive_mutex m_lock;
    std::unique_ptr<PCProCon> m_stopCounter;
    QSet<QString> m_pendingFolders;
};

class PCMediaMonitor
{
public:
    enum TaskKind : int { LibraryTask = 0, ImportingTask = 1, DocumentTask = 2 };

    PCMediaMonitor();
    // Tests give their own tasks.
    explicit PCMediaMonitor(QList<std::shared_ptr<PCMediaMonitorTask>> tasks);
    virtual ~PCMediaMonitor();

    static std::shared_ptr<PCMediaMonitor> sharedPCMediaMonitor();

    // Null for an index outside 0 to 2.
    std::shared_ptr<PCMediaMonitorTask> mediaMonitorTask(int index) const;
    // Restarts tasks 0, 1 and 2, then resumes them in the same order.
    void restartAllMonitor();

private:
    const QList<std::shared_ptr<PCMediaMonitorTask>> m_mediaMonitorTaskArray;
};
