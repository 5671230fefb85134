#pragma once
// The application task queue: one lane on which the long, user-visible work
// runs one task after another (sends and removals, syncs, backups, library
// imports and edits). Queuing any task that is not an import cancels the
// queued and running imports and, when it did, has the whole library
// rescanned after the new task.
#include "DCWatchedOperationQueue.h"

#include <functional>
#include <memory>
#include <mutex>

class OBLTaskQueue : public DCWatchedOperationQueue
{
public:
    // Main thread (the queue watches from there); one lane.
    OBLTaskQueue();

    // Made on first use, which must be on the main thread.
    static std::shared_ptr<OBLTaskQueue> sharedOBLTaskQueue();

    using DCWatchedOperationQueue::addOperation;
    QString addOperation(const std::shared_ptr<OBLOperation>& operation) override;
    QString addOperation(const std::shared_ptr<OBLOperation>& operation, std::shared_ptr<void> target,
                         Action finishedAction, Action cancelAction) override;

    // Cancels every task, waits until all have ended (also once quit has
    // begun), then posts PC_NOTIFICATION_PROGRESSBAR_FINISHED_INCANCELMULTASK.
    virtual void stopTask();
    // Run by the quit sequence.
    virtual void close();

    // How the whole library is rescanned (after its imports were cancelled,
    // or when the busy state restarts the import); the library's operations
    // give it when they are made. Without one, nothing is rescanned.
    static void setRescanLibrary(std::function<void()> rescan);
    static void rescanLibrary();

private:
    // True when a running or queued import was cancelled for this operation.
    bool cancelImportsFor(const std::shared_ptr<OBLOperation>& operation);

    // Once closed during quit, tasks queued from other threads (the
    // background start's import) are cancelled as they arrive: nothing may
    // run after the quit has drained the queue.
    bool refuseAfterClose(const std::shared_ptr<OBLOperation>& operation);

    std::mutex m_stopMutex;
    std::mutex m_closeMutex; // never held while waiting for a task
    bool m_closed = false;
};
