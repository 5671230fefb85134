#include "PCMediaTaskQueue.h"

#include "PCRefreshDocumentsTask.h"

#include "OBLClock.h"
#include "OBLQueueDrain.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "QVOBLTask.h"

#include <algorithm>
#include <chrono>

PCMediaTaskQueue::PCMediaTaskQueue() : OBLOperationQueue(QStringLiteral("PCMediaTaskQueue"))
{
    setMaxConcurrentOperationCount(2);
}

PCMediaTaskQueue::~PCMediaTaskQueue() = default;

std::shared_ptr<PCMediaTaskQueue> PCMediaTaskQueue::sharedPCMediaTaskQueue()
{
    return OBLSingleton<PCMediaTaskQueue>::instance();
}

bool PCMediaTaskQueue::areAllOperationsFinished() const
{
    const std::scoped_lock lock(m_mutex);
    const auto all = operations();
    return std::all_of(all.begin(), all.end(), [](const auto& operation) { return operation->isFinished(); });
}

void PCMediaTaskQueue::stopAllTasks()
{
    PCLogControl::outputLog("PCMediaTaskQueue stopAllTasks enter");
    cancelAllOperations();
    OBLWaitUntilQueueDrained(*this);
    PCLogControl::outputLog("PCMediaTaskQueue stopAllTasks exit");
}

void PCMediaTaskQueue::waitAllTasks()
{
    m_interruptWaitedClients.store(false);
    while (!areAllOperationsFinished()) {
        if (!OBLClock::current()->sleepFor(std::chrono::seconds(1)) || m_interruptWaitedClients.load())
            return;
    }
}

void PCMediaTaskQueue::interruptWaitAllTasks()
{
    m_interruptWaitedClients.store(true);
}

void PCMediaTaskQueue::interruptAllTasks(bool pause)
{
    const std::scoped_lock lock(m_mutex);
    for (const auto& operation : operations()) {
        if (const auto task = std::dynamic_pointer_cast<QVOBLTask>(operation))
            task->interrupt(pause);
    }
}

void PCMediaTaskQueue::addDependency(bool onDocumentRefreshes, const std::shared_ptr<QVOBLTask>& task)
{
    if (!task)
        return;
    const std::scoped_lock lock(m_mutex);
    for (const auto& operation : operations()) {
        const auto queued = std::dynamic_pointer_cast<QVOBLTask>(operation);
        const bool isDocumentRefresh = queued && queued->isRefreshDocumentsTask();
        if (isDocumentRefresh == onDocumentRefreshes)
            task->addDependency(operation);
    }
}

void PCMediaTaskQueue::addRefreshDocumentsTask(const std::shared_ptr<QVOBLTask>& task)
{
    if (!task)
        return;
    const std::scoped_lock lock(m_mutex);
    addDependency(true, task);
    addOperation(task);
}

std::shared_ptr<QVOBLTask> PCMediaTaskQueue::startRefreshDocumentTask(const QList<std::shared_ptr<PCLibraryFolder>>& folders)
{
    auto task = std::make_shared<PCRefreshDocumentsTask>(folders);
    addRefreshDocumentsTask(task);
    return task;
}
