#pragma once
// One folder a monitor task watches: its path, ID (a category's or a
// document folder's row) and type. A document folder also lists its
// documents on a query thread of its own and brings the phone's document
// rows of it up to date; the task stops that thread before it starts another.
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class PCMediaMonitorTask;

class PCMonitorFolder
{
public:
    PCMonitorFolder(QString folderPath, QString folderID, qint64 folderType, PCMediaMonitorTask* monitorTask);
    // Stops the query thread and waits for it.
    ~PCMonitorFolder();
    PCMonitorFolder(const PCMonitorFolder&) = delete;
    PCMonitorFolder& operator=(const PCMonitorFolder&) = delete;

    static std::shared_ptr<PCMonitorFolder> folderWithFolderPath(const QString& folderPath, const QString& folderID,
                                                                 qint64 folderType, PCMediaMonitorTask* monitorTask);

    const QString& folderPath() const { return m_folderPath; }
    const QString& folderID() const { return m_folderID; }
    qint64 folderType() const { return m_folderType; }
    void setFolderType(qint64 type) { m_folderType = type; }
    PCMediaMonitorTask* monitorTask() const { return m_monitorTask; }
    QString description() const { return m_folderPath; }

    void startQueryThread();
    // Asks the running query to stop and waits until it has.
    void stopQueryThread();
    void waitQueryThread();
    // The query thread's last act.
    void breakQueryThread();

    bool folderQuerying() const;
    bool breakQuery() const { return m_breakQuery; }
    // The documents the last query found, as on disk.
    QStringList smediaArray() const;

    // The query thread's body and its document-row refresh.
    void queryRootPath();
    void refreshDocumentsFolder();

    // The file-type test of the listing: one of the eight document kinds.
    static bool isDocumentPath(const QString& path);

private:
    const QString m_folderPath;
    const QString m_folderID;
    qint64 m_folderType = 0;
    PCMediaMonitorTask* const m_monitorTask;

    mutable std::mutex m_conditionMutex;
    std::condition_variable m_condition;
    bool m_folderQuerying = false;
    std::atomic<bool> m_breakQuery{false};
    std::mutex m_threadMutex; // the thread object
    std::thread m_queryThread;

    mutable std::mutex m_smediaMutex;
    QStringList m_smediaArray;
};
