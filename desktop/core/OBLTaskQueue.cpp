#include "OBLTaskQueue.h"

#include "HubrixNotifications.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLQueueDrain.h"
#include "OBLSingleton.h"
#include "QVOBLTask.h"

OBLTaskQueue::OBLTaskQueue() : DCWatchedOperationQueue(QStringLiteral("OBLTaskQueue"))
{
    setMaxConcurrentOperationCount(1);
}

std::shared_ptr<OBLTaskQueue> OBLTaskQueue::sharedOBLTaskQueue()
{
    return OBLSingleton<OBLTaskQueue>::instance();
}

bool OBLTaskQueue::cancelImportsFor(const std::shared_ptr<OBLOperation>& operation)
{
    const auto task = std::dynamic_pointer_cast<QVOBLTask>(operation);
    if (!task || QVOBLTask::isImportTaskType(task->opType()))
        return false;
    bool cancelled = false;
    for (const auto& queued : operations()) {
        const auto other = std::dynamic_pointer_cast<QVOBLTask>(queued);
        if (other && QVOBLTask::isImportTaskType(other->opType())) {
            other->cancel();
            cancelled = true;
        }
    }
    return cancelled;
}

namespace {

std::mutex rescanMutex;
std::function<void()> rescanHook;

} // namespace

void OBLTaskQueue::setRescanLibrary(std::function<void()> rescan)
{
    const std::scoped_lock lock(rescanMutex);
    rescanHook = std::move(rescan);
}

void OBLTaskQueue::rescanLibrary()
{
    std::function<void()> rescan;
    {
        const std::scoped_lock lock(rescanMutex);
        rescan = rescanHook;
    }
    // The rescan is an import itself, queued behind whatever is queued: with
    // one lane it runs once those have ended, and it cancels nothing.
    if (rescan)
        rescan();
}

bool OBLTaskQueue::refuseAfterClose(const std::shared_ptr<OBLOperation>& operation)
{
    if (!m_closed || !OBLMainThread::quitHasBegun())
        return false;
    // Queued cancelled: the queue skips its main() and it ends at once.
    operation->cancel();
    return true;
}

QString OBLTaskQueue::addOperation(const std::shared_ptr<OBLOperation>& operation)
{
    bool cancelled = false;
    QString key;
    {
        const std::scoped_lock closeLock(m_closeMutex);
        if (refuseAfterClose(operation))
            return DCWatchedOperationQueue::addOperation(operation);
        cancelled = cancelImportsFor(operation);
        key = DCWatchedOperationQueue::addOperation(operation);
    }
    if (cancelled)
        rescanLibrary();
    return key;
}

QString OBLTaskQueue::addOperation(const std::shared_ptr<OBLOperation>& operation, std::shared_ptr<void> target,
                                   Action finishedAction, Action cancelAction)
{
    bool cancelled = false;
    QString key;
    {
        const std::scoped_lock closeLock(m_closeMutex);
        if (refuseAfterClose(operation))
            return DCWatchedOperationQueue::addOperation(operation, std::move(target), std::move(finishedAction),
                                                         std::move(cancelAction));
        cancelled = cancelImportsFor(operation);
        key = DCWatchedOperationQueue::addOperation(operation, std::move(target), std::move(finishedAction),
                                                    std::move(cancelAction));
    }
    if (cancelled)
        rescanLibrary();
    return key;
}

void OBLTaskQueue::stopTask()
{
    {
        const std::scoped_lock lock(m_stopMutex);
        cancelAllOperations();
        OBLWaitUntilQueueDrained(*this);
    }
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_PROGRESSBAR_FINISHED_INCANCELMULTASK));
}

void OBLTaskQueue::close()
{
    {
        const std::scoped_lock lock(m_closeMutex);
        m_closed = true;
    }
    stopTask();
}
