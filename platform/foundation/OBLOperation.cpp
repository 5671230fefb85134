#include "OBLOperation.h"

#include "OBLClock.h"
#include "OBLOperationQueueCore.h"

#include <algorithm>

namespace {

std::atomic<OBLOperation::Id> nextOperationId{1};

} // namespace

void OBLOperation::Private::releaseDependents()
{
    std::vector<std::weak_ptr<Private>> released;
    {
        const std::scoped_lock lock(mutex);
        released.swap(dependents);
    }
    for (const auto& weak : released) {
        const std::shared_ptr<Private> dependent = weak.lock();
        if (!dependent || dependent->unfinishedDependencies.fetch_sub(1) != 1)
            continue;
        if (const auto queue = dependent->queue.lock())
            queue->wake();
    }
}

void OBLOperation::Private::finish()
{
    std::function<void()> hook;
    {
        const std::scoped_lock lock(mutex);
        state = State::Finished;
        hook = std::move(completion);
        finished.notify_all();
    }
    releaseDependents();
    if (hook)
        hook();
}

OBLOperation::OBLOperation(std::function<void()> block) : d(std::make_shared<Private>())
{
    d->id = nextOperationId.fetch_add(1);
    d->block = std::move(block);
}

OBLOperation::~OBLOperation() = default;

OBLOperation::Id OBLOperation::id() const
{
    return d->id;
}

void OBLOperation::main()
{
    if (d->block)
        d->block();
}

void OBLOperation::cancel()
{
    std::shared_ptr<OBLOperationQueueCore> queue;
    {
        const std::scoped_lock lock(d->mutex);
        if (d->cancelled.exchange(true) || d->state != Private::State::Waiting)
            return;
        queue = d->queue.lock();
    }
    // A cancelled dependency counts as finished, in a queue or not.
    d->releaseDependents();
    // The queue that still holds it finishes it; one that already handed it
    // to a worker finds nothing, and the worker skips main().
    if (queue)
        queue->takeCancelled(d.get());
}

bool OBLOperation::isCancelled() const
{
    return d->cancelled.load();
}

bool OBLOperation::isExecuting() const
{
    const std::scoped_lock lock(d->mutex);
    return d->state == Private::State::Executing;
}

bool OBLOperation::isFinished() const
{
    const std::scoped_lock lock(d->mutex);
    return d->state == Private::State::Finished;
}

bool OBLOperation::isReady() const
{
    return d->ready();
}

void OBLOperation::addDependency(const std::shared_ptr<OBLOperation>& operation)
{
    if (!operation || operation.get() == this)
        return;
    {
        const std::scoped_lock lock(d->mutex);
        d->dependencies.push_back(operation);
    }
    const std::scoped_lock lock(operation->d->mutex);
    if (operation->d->state == Private::State::Finished)
        return;
    operation->d->dependents.push_back(d);
    d->unfinishedDependencies.fetch_add(1);
}

std::vector<std::shared_ptr<OBLOperation>> OBLOperation::dependencies() const
{
    const std::scoped_lock lock(d->mutex);
    return d->dependencies;
}

OBLOperation::QueuePriority OBLOperation::queuePriority() const
{
    const std::scoped_lock lock(d->mutex);
    return d->priority;
}

void OBLOperation::setQueuePriority(QueuePriority priority)
{
    const std::scoped_lock lock(d->mutex);
    d->priority = priority;
}

double OBLOperation::threadPriority() const
{
    const std::scoped_lock lock(d->mutex);
    return d->threadPriority;
}

void OBLOperation::setThreadPriority(double priority)
{
    const std::scoped_lock lock(d->mutex);
    d->threadPriority = std::clamp(priority, 0.0, 1.0);
}

void OBLOperation::setCompletionBlock(std::function<void()> block)
{
    const std::scoped_lock lock(d->mutex);
    d->completion = std::move(block);
}

void OBLOperation::waitUntilFinished()
{
    std::unique_lock lock(d->mutex);
    if (d->state == Private::State::Finished)
        return;
    OBLClock::current()->wait(lock, d->finished, [&] { return d->state == Private::State::Finished; });
}
