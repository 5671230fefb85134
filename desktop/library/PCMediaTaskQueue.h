#pragma once
// The second library queue, two lanes: the refreshes of documents imported
// from phones run here one after another, leaving the other lane free.
// Pages and the sync engine pause, resume, wait for and stop its tasks.
#include "OBLOperationQueue.h"

#include <QList>

#include <atomic>
#include <memory>
#include <mutex>

class PCLibraryFolder;
class QVOBLTask;

class PCMediaTaskQueue : public OBLOperationQueue
{
public:
    PCMediaTaskQueue();
    virtual ~PCMediaTaskQueue();

    static std::shared_ptr<PCMediaTaskQueue> sharedPCMediaTaskQueue();

    // YES for an empty queue.
    bool areAllOperationsFinished() const;
    // Cancels every task and blocks until all have ended (also once quit
    // has begun).
    virtual void stopAllTasks();
    // Polls once a second until every task has finished or
    // interruptWaitAllTasks() was called meanwhile.
    void waitAllTasks();
    void interruptWaitAllTasks();
    // YES asks every task to pause, NO to resume.
    void interruptAllTasks(bool pause);
    // Makes task depend on every queued document refresh (flag YES) or on
    // every other operation (flag NO).
    void addDependency(bool onDocumentRefreshes, const std::shared_ptr<QVOBLTask>& task);
    // Queues a document refresh behind the ones already queued, so that
    // refreshes run in the order asked for; the dependency scan and the
    // queuing happen under one lock.
    void addRefreshDocumentsTask(const std::shared_ptr<QVOBLTask>& task);
    // Queues a document refresh over those document folders; the task.
    std::shared_ptr<QVOBLTask> startRefreshDocumentTask(const QList<std::shared_ptr<PCLibraryFolder>>& folders);

private:
    mutable std::recursive_mutex m_mutex;
    std::atomic<bool> m_interruptWaitedClients{false};
};
