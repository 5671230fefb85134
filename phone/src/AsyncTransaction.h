#pragma once
// One asynchronous write transaction of a service at a time. The desktop
// names the transaction with a UUID of its own and sends its items in
// batches, the last one flagged; each batch is queued and answered at once,
// and one worker thread per transaction writes what is queued while further
// batches arrive. The desktop learns that the transaction has ended when the
// current UUID is no longer its own.
//
// A service keeps one AsyncTransaction per item type for the whole class
// (a static) and shares it between its transaction methods: an add and an
// update transaction never run at the same time. The worker body, started
// with the opening batch, calls runWorker with the service's batch step.
//
// States, read from the record: idle (no UUID), open (UUID, more batches
// expected), closing (UUID, the last batch has come).
#include "PThread.h"
#include "PThreadCondVariable.h"
#include "PThreadMutex.h"
#include "RuvLog.h"
#include "ScopedMutexLock.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <chrono>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace com_pavex_ruv {

struct AsyncTransactionLimits {
    // One wait of the worker for the next batch, and the time without a
    // batch after which it gives the transaction up (a lost last batch).
    int64_t waitSliceMillis = 10000;
    int64_t idleMillis = 9999;
    // Items queued and not yet taken by the worker. The worker takes all of
    // them at once, so this bounds what a stalled worker lets pile up.
    size_t maxPendingItems = 100000;
};

enum class AsyncBatchResult {
    Opened,           // the batch opened a transaction and started its worker
    Queued,           // the batch joined the open transaction
    OtherTransaction, // another transaction is open: refused, nothing changed
    WrongKind,        // the open transaction is of another kind: refused
    QueueFull,        // the queue would pass its bound: refused, try later
    NoWorker,         // the worker thread could not be started: refused
};

namespace http {
class IHttpRequestChannel;
class IHttpResponseChannel;
} // namespace http

// The answer to a batch: an empty 200 when it was taken, 409 when another
// transaction or another kind is open, 503 when it cannot be taken now
// ("the async transaction cannot take more <items> now").
void sendAsyncBatchReply(http::IHttpRequestChannel& request, http::IHttpResponseChannel& response,
                         AsyncBatchResult result, const char* items);

// The record of the open transaction.
template <class Item>
struct TaskInfo {
    std::string transactionUUID;
    bool moreBatchesExpected = false;
    std::vector<boost::shared_ptr<Item>> pendingItems;
    // Kept after the transaction ends, until the next opening batch joins
    // and replaces it.
    boost::shared_ptr<PThread> worker;
    // The kind of work of the opening batch (add, update...): later batches
    // must be of the same kind.
    int kind = 0;
};

template <class Item>
class AsyncTransaction {
public:
    using ItemPtr = boost::shared_ptr<Item>;
    using Batch = std::vector<ItemPtr>;
    using BatchStep = boost::function<void(Batch&)>;

    enum class State { Idle, Open, Closing };
    struct Snapshot {
        State state = State::Idle;
        std::string transactionUUID;
        size_t pendingItems = 0;
    };

    explicit AsyncTransaction(const AsyncTransactionLimits& limits = AsyncTransactionLimits()) : limits(limits) {}
    ~AsyncTransaction() { joinWorker(); }
    AsyncTransaction(const AsyncTransaction&) = delete;
    AsyncTransaction& operator=(const AsyncTransaction&) = delete;

    // Adds one batch, opening a transaction (and starting `task` on a new
    // worker thread) when none is open. The items are moved out of `batch`
    // only when the result is Opened or Queued.
    AsyncBatchResult processNewAsyncTask(Batch& batch, const std::string& uuid, int kind,
                                         const boost::function<void()>& task, bool lastBatch)
    {
        ScopedMutexLock lock(&mutex);
        if (taskInfo.transactionUUID.empty()) {
            if (batch.size() > limits.maxPendingItems)
                return AsyncBatchResult::QueueFull;
            // The previous worker cleared the UUID in its last hold of the
            // lock, so this join only waits for its thread to return.
            if (taskInfo.worker)
                taskInfo.worker->join();
            taskInfo.pendingItems.clear();
            append(batch);
            taskInfo.transactionUUID = uuid;
            taskInfo.moreBatchesExpected = !lastBatch;
            taskInfo.kind = kind;
            taskInfo.worker = boost::make_shared<PThread>(task);
            // The new thread's first lock waits until this call returns.
            if (!taskInfo.worker->start()) {
                taskInfo.worker.reset();
                taskInfo.transactionUUID.clear();
                taskInfo.pendingItems.clear();
                return AsyncBatchResult::NoWorker;
            }
            condVar.signalAll();
            return AsyncBatchResult::Opened;
        }
        if (uuid != taskInfo.transactionUUID) {
            RUV_LOG(4, "transaction-id mis-matched current: %s, ours %s", taskInfo.transactionUUID.c_str(),
                    uuid.c_str());
            return AsyncBatchResult::OtherTransaction;
        }
        if (kind != taskInfo.kind)
            return AsyncBatchResult::WrongKind;
        if (batch.size() > limits.maxPendingItems - taskInfo.pendingItems.size())
            return AsyncBatchResult::QueueFull;
        append(batch);
        if (lastBatch)
            taskInfo.moreBatchesExpected = false;
        condVar.signalAll();
        return AsyncBatchResult::Queued;
    }

    // The frame of every worker body: takes what is queued, writes it with
    // `step` outside the lock, and ends the transaction when the last batch
    // has been written or no batch came for the idle time. The decision to
    // stop and the end of the transaction happen in one hold of the lock, so
    // a batch either reaches this worker or opens the next transaction.
    void runWorker(const std::string& uuid, const BatchStep& step, const char* stopText)
    {
        using Clock = std::chrono::steady_clock;
        for (;;) {
            Batch batch;
            {
                ScopedMutexLock lock(&mutex);
                const Clock::time_point start = Clock::now();
                auto passed = [&start] {
                    return static_cast<int64_t>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
                };
                while (taskInfo.moreBatchesExpected && taskInfo.pendingItems.empty()) {
                    const int64_t waited = passed();
                    if (waited > limits.idleMillis)
                        break;
                    condVar.wait_timed(&mutex, limits.waitSliceMillis - waited);
                }
                if (taskInfo.pendingItems.empty()
                    && (!taskInfo.moreBatchesExpected || passed() > limits.idleMillis)) {
                    RUV_LOG(3, "%s", stopText);
                    finishLocked(uuid);
                    return;
                }
                batch.swap(taskInfo.pendingItems);
            }
            // A failed batch must not leave the transaction open for ever:
            // the worker goes on with the next batch and ends as usual.
            try {
                step(batch);
            } catch (const std::exception& error) {
                RUV_LOG(5, "%s", error.what());
            } catch (...) {
                RUV_LOG(5, "%s", "unknown exception in an async transaction");
            }
        }
    }

    // Ends the transaction of that UUID (the worker does this itself).
    void finishAsyncTransaction(const std::string& uuid)
    {
        ScopedMutexLock lock(&mutex);
        finishLocked(uuid);
    }

    // The UUID of the open transaction; empty when none is open.
    std::string getCurrentUUID() const
    {
        ScopedMutexLock lock(&mutex);
        return taskInfo.transactionUUID;
    }

    Snapshot snapshot() const
    {
        ScopedMutexLock lock(&mutex);
        Snapshot now;
        now.transactionUUID = taskInfo.transactionUUID;
        now.pendingItems = taskInfo.pendingItems.size();
        now.state = taskInfo.transactionUUID.empty()
                        ? State::Idle
                        : (taskInfo.moreBatchesExpected ? State::Open : State::Closing);
        return now;
    }

    // The service's shutdown hook: wakes the worker and waits until its
    // transaction has ended by itself (the wake-up does not end it).
    void waitForStopped()
    {
        RUV_LOG(3, "If any pending async task, then we must wait");
        joinWorker();
    }

private:
    void append(Batch& batch)
    {
        taskInfo.pendingItems.insert(taskInfo.pendingItems.end(), batch.begin(), batch.end());
        batch.clear();
    }

    void finishLocked(const std::string& uuid)
    {
        if (uuid == taskInfo.transactionUUID)
            taskInfo.transactionUUID.clear();
        else
            RUV_LOG(4, "transaction-id mis-matched current: %s, ours %s", taskInfo.transactionUUID.c_str(),
                    uuid.c_str());
    }

    void joinWorker()
    {
        boost::shared_ptr<PThread> worker;
        {
            ScopedMutexLock lock(&mutex);
            worker = taskInfo.worker;
            condVar.signal();
        }
        if (worker)
            worker->join();
    }

    const AsyncTransactionLimits limits;
    mutable PThreadMutex mutex;
    PThreadCondVariable condVar;
    TaskInfo<Item> taskInfo;
};

} // namespace com_pavex_ruv
