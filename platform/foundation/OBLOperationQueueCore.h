#pragma once
// Private to OBLOperation and OBLOperationQueue: the state a queue shares
// with its operations, which may outlive it.
#include "OBLOperation.h"

#include <QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct OBLOperation::Private
{
    enum class State { Waiting, Executing, Finished };

    Id id = 0;
    std::function<void()> block;
    mutable std::mutex mutex;
    std::condition_variable finished;
    State state = State::Waiting;
    std::atomic<bool> cancelled{false};
    std::atomic<int> unfinishedDependencies{0};
    std::vector<std::shared_ptr<OBLOperation>> dependencies;
    // Dependents' states; a dependent that went away is skipped.
    std::vector<std::weak_ptr<Private>> dependents;
    std::weak_ptr<struct OBLOperationQueueCore> queue;
    bool enqueued = false;
    quint64 sequence = 0;
    QueuePriority priority = QueuePriority::Normal;
    double threadPriority = 0.5;
    std::function<void()> completion;

    bool ready() const { return cancelled.load() || unfinishedDependencies.load() == 0; }
    // Marks it finished, releases its dependents, runs its completion block.
    void finish();
    // Its dependents no longer wait for it (finished, or cancelled unstarted).
    void releaseDependents();
};

struct OBLOperationQueueCore : std::enable_shared_from_this<OBLOperationQueueCore>
{
    QString name;
    mutable std::mutex mutex;
    std::condition_variable work;  // workers: something may be ready
    std::condition_variable empty; // waiters: the queue may have emptied
    int maxConcurrent = 0;

    // Waiting operations by priority (VeryHigh first), each in order added.
    std::array<std::deque<std::shared_ptr<OBLOperation>>, 5> waiting;
    std::vector<std::shared_ptr<OBLOperation>> running;
    quint64 nextSequence = 0;

    std::vector<std::thread> workers;
    std::vector<std::thread::id> exitedWorkers;
    int idleWorkers = 0;
    bool closing = false;

    int limit() const;
    bool nothingLeftLocked() const;
    // A dependency finished or the limit rose: a worker looks again.
    void wake();
    // The operation was cancelled while it waited: finish it here, unrun.
    void takeCancelled(const OBLOperation::Private* operation);
    std::shared_ptr<OBLOperation> takeReadyLocked();
    bool hasReadyLocked() const;
    void ensureWorkerLocked();
    // Runs it (or not, when cancelled), then finishes it. False when the
    // worker should retire.
    bool run(const std::shared_ptr<OBLOperation>& operation);
    void runWorker();
    void close();
};
