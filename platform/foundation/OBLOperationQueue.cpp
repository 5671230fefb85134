#include "OBLOperationQueue.h"

#include "OBLClock.h"
#include "OBLOperationQueueCore.h"

#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A worker with nothing to do for this long ends; the next operation starts another.
constexpr auto idleWorkerLifetime = std::chrono::seconds(10);

std::size_t priorityIndex(OBLOperation::QueuePriority priority)
{
    switch (priority) {
    case OBLOperation::QueuePriority::VeryHigh:
        return 0;
    case OBLOperation::QueuePriority::High:
        return 1;
    case OBLOperation::QueuePriority::Normal:
        return 2;
    case OBLOperation::QueuePriority::Low:
        return 3;
    case OBLOperation::QueuePriority::VeryLow:
        return 4;
    }
    return 2;
}

// An operation's thread priority as the thread's nice value while it runs
// (0.5 leaves it as it is, 0 is 19 steps nicer). Raising a thread above its
// process usually needs privileges and is then skipped.
class NiceScope
{
public:
    explicit NiceScope(double priority)
    {
        const int delta = int(std::lround((0.5 - priority) * 38.0));
        if (delta == 0)
            return;
        m_thread = gettid();
        errno = 0;
        const int base = getpriority(PRIO_PROCESS, id_t(m_thread));
        if (base == -1 && errno != 0)
            return;
        if (setpriority(PRIO_PROCESS, id_t(m_thread), std::clamp(base + delta, -20, 19)) == 0) {
            m_base = base;
            m_applied = true;
        }
    }
    ~NiceScope() { restore(); }
    NiceScope(const NiceScope&) = delete;
    NiceScope& operator=(const NiceScope&) = delete;

    // False when the thread could not get its priority back: it retires
    // after the operation.
    bool restore()
    {
        if (!m_applied)
            return true;
        m_applied = false;
        return setpriority(PRIO_PROCESS, id_t(m_thread), m_base) == 0;
    }

private:
    pid_t m_thread = 0;
    int m_base = 0;
    bool m_applied = false;
};

} // namespace

bool OBLOperationQueueCore::run(const std::shared_ptr<OBLOperation>& operation)
{
    OBLOperation::Private& p = *operation->d;
    double threadPriority = 0.5;
    {
        const std::scoped_lock lock(p.mutex);
        p.state = OBLOperation::Private::State::Executing;
        threadPriority = p.threadPriority;
    }
    bool keepThread = true;
    if (!p.cancelled.load()) {
        NiceScope nice(threadPriority);
        operation->main();
        keepThread = nice.restore();
    }
    p.finish();
    return keepThread;
}

int OBLOperationQueueCore::limit() const
{
    return maxConcurrent > 0 ? maxConcurrent : std::max(1, QThread::idealThreadCount());
}

bool OBLOperationQueueCore::nothingLeftLocked() const
{
    return running.empty() && std::all_of(waiting.begin(), waiting.end(), [](const auto& q) { return q.empty(); });
}

bool OBLOperationQueueCore::hasReadyLocked() const
{
    for (const auto& queue : waiting) {
        for (const auto& operation : queue) {
            if (operation->d->ready())
                return true;
        }
    }
    return false;
}

std::shared_ptr<OBLOperation> OBLOperationQueueCore::takeReadyLocked()
{
    for (auto& queue : waiting) {
        const auto it = std::find_if(queue.begin(), queue.end(), [](const auto& o) { return o->d->ready(); });
        if (it != queue.end()) {
            std::shared_ptr<OBLOperation> operation = *it;
            queue.erase(it);
            return operation;
        }
    }
    return nullptr;
}

void OBLOperationQueueCore::wake()
{
    const std::scoped_lock lock(mutex);
    ensureWorkerLocked();
    work.notify_all();
}

void OBLOperationQueueCore::takeCancelled(const OBLOperation::Private* operation)
{
    std::shared_ptr<OBLOperation> taken;
    {
        const std::scoped_lock lock(mutex);
        for (auto& queue : waiting) {
            const auto it =
                std::find_if(queue.begin(), queue.end(), [&](const auto& o) { return o->d.get() == operation; });
            if (it != queue.end()) {
                taken = *it;
                queue.erase(it);
                break;
            }
        }
        if (!taken)
            return;
        if (nothingLeftLocked())
            empty.notify_all();
    }
    taken->d->finish();
}

void OBLOperationQueueCore::ensureWorkerLocked()
{
    if (!exitedWorkers.empty()) {
        for (const std::thread::id id : exitedWorkers) {
            const auto it = std::find_if(workers.begin(), workers.end(), [&](const auto& t) { return t.get_id() == id; });
            if (it != workers.end()) {
                it->join(); // it has left its loop and is ending
                workers.erase(it);
            }
        }
        exitedWorkers.clear();
    }
    if (closing || idleWorkers > 0 || int(workers.size()) >= limit() || int(running.size()) >= limit()
        || !hasReadyLocked())
        return;
    workers.emplace_back([core = shared_from_this()] { core->runWorker(); });
}

void OBLOperationQueueCore::runWorker()
{
    if (!name.isEmpty())
        pthread_setname_np(pthread_self(), name.left(15).toUtf8().constData());
    std::unique_lock lock(mutex);
    for (;;) {
        if (closing)
            break;
        std::shared_ptr<OBLOperation> operation = int(running.size()) < limit() ? takeReadyLocked() : nullptr;
        if (!operation) {
            ++idleWorkers;
            const bool woken = work.wait_for(lock, idleWorkerLifetime, [&] {
                return closing || (int(running.size()) < limit() && hasReadyLocked());
            });
            --idleWorkers;
            if (!woken)
                break;
            continue;
        }
        running.push_back(operation);
        ensureWorkerLocked();
        lock.unlock();
        const bool keepThread = run(operation);
        lock.lock();
        running.erase(std::find(running.begin(), running.end(), operation));
        if (nothingLeftLocked())
            empty.notify_all();
        if (!keepThread)
            break;
    }
    exitedWorkers.push_back(std::this_thread::get_id());
}

void OBLOperationQueueCore::close()
{
    std::vector<std::shared_ptr<OBLOperation>> unrun;
    {
        const std::scoped_lock lock(mutex);
        closing = true;
        for (auto& queue : waiting) {
            unrun.insert(unrun.end(), queue.begin(), queue.end());
            queue.clear();
        }
        std::sort(unrun.begin(), unrun.end(), [](const auto& a, const auto& b) { return a->d->sequence < b->d->sequence; });
        work.notify_all();
    }
    for (const auto& operation : unrun) {
        operation->d->cancelled.store(true);
        operation->d->finish();
    }
    std::vector<std::thread> threads;
    {
        const std::scoped_lock lock(mutex);
        threads.swap(workers);
        exitedWorkers.clear();
    }
    for (std::thread& t : threads) {
        if (t.get_id() == std::this_thread::get_id())
            t.detach(); // the queue is being destroyed by one of its own operations
        else
            t.join();
    }
    const std::scoped_lock lock(mutex);
    empty.notify_all();
}

OBLOperationQueue::OBLOperationQueue(const QString& name) : d(std::make_shared<OBLOperationQueueCore>())
{
    d->name = name;
}

OBLOperationQueue::~OBLOperationQueue()
{
    d->close();
}

void OBLOperationQueue::stopForGood()
{
    d->close();
}

QString OBLOperationQueue::name() const
{
    return d->name;
}

int OBLOperationQueue::maxConcurrentOperationCount() const
{
    const std::scoped_lock lock(d->mutex);
    return d->limit();
}

void OBLOperationQueue::setMaxConcurrentOperationCount(int count)
{
    const std::scoped_lock lock(d->mutex);
    d->maxConcurrent = count;
    d->ensureWorkerLocked();
    d->work.notify_all();
}

bool OBLOperationQueue::addOperation(const std::shared_ptr<OBLOperation>& operation)
{
    if (!operation)
        return false;
    OBLOperation::Private& p = *operation->d;
    OBLOperation::QueuePriority priority;
    {
        const std::scoped_lock lock(p.mutex);
        if (p.enqueued || p.state != OBLOperation::Private::State::Waiting)
            return false;
        p.enqueued = true;
        p.queue = d;
        priority = p.priority;
    }
    bool finishNow = p.cancelled.load();
    {
        const std::scoped_lock lock(d->mutex);
        p.sequence = d->nextSequence++;
        finishNow = finishNow || d->closing;
        if (!finishNow) {
            d->waiting[priorityIndex(priority)].push_back(operation);
            d->ensureWorkerLocked();
            d->work.notify_one();
        }
    }
    if (finishNow) {
        p.cancelled.store(true);
        p.finish();
    }
    return true;
}

std::shared_ptr<OBLOperation> OBLOperationQueue::addOperation(std::function<void()> block)
{
    auto operation = std::make_shared<OBLOperation>(std::move(block));
    addOperation(operation);
    return operation;
}

std::vector<std::shared_ptr<OBLOperation>> OBLOperationQueue::operations() const
{
    std::vector<std::shared_ptr<OBLOperation>> all;
    {
        const std::scoped_lock lock(d->mutex);
        all = d->running;
        for (const auto& queue : d->waiting)
            all.insert(all.end(), queue.begin(), queue.end());
    }
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->d->sequence < b->d->sequence; });
    return all;
}

int OBLOperationQueue::operationCount() const
{
    const std::scoped_lock lock(d->mutex);
    std::size_t count = d->running.size();
    for (const auto& queue : d->waiting)
        count += queue.size();
    return int(count);
}

void OBLOperationQueue::cancelAllOperations()
{
    // Every operation is marked under the queue's lock before any is
    // finished: cancelled one by one, an earlier one that gives up its lane
    // would let a worker start a later one before its turn to be marked came.
    std::vector<std::shared_ptr<OBLOperation>> unstarted;
    {
        const std::scoped_lock lock(d->mutex);
        for (const auto& operation : d->running)
            operation->d->cancelled.store(true);
        for (const auto& queue : d->waiting) {
            for (const auto& operation : queue) {
                if (!operation->d->cancelled.exchange(true))
                    unstarted.push_back(operation);
            }
        }
    }
    std::sort(unstarted.begin(), unstarted.end(),
              [](const auto& a, const auto& b) { return a->d->sequence < b->d->sequence; });
    // As a cancel of each: its dependents no longer wait for it, and it
    // finishes here unrun (a worker that took it meanwhile skips main()).
    for (const auto& operation : unstarted) {
        operation->d->releaseDependents();
        d->takeCancelled(operation->d.get());
    }
}

void OBLOperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock lock(d->mutex);
    if (d->nothingLeftLocked())
        return;
    OBLClock::current()->wait(lock, d->empty, [&] { return d->nothingLeftLocked(); });
}

bool OBLOperationQueue::waitUntilAllOperationsAreFinished(std::chrono::milliseconds limit)
{
    std::unique_lock lock(d->mutex);
    if (d->nothingLeftLocked())
        return true;
    return OBLClock::current()->waitFor(lock, d->empty, limit, [&] { return d->nothingLeftLocked(); });
}
