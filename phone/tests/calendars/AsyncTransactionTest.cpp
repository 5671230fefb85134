// The asynchronous transaction shared by the services with batch writes:
// every state (idle, open, closing) against every event, as one table, with
// a worker whose batch step the test holds until it lets it go.
#include "AsyncTransaction.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using com_pavex_ruv::AsyncBatchResult;
using com_pavex_ruv::AsyncTransactionLimits;

namespace {

using Transaction = com_pavex_ruv::AsyncTransaction<int>;
using State = Transaction::State;

constexpr int kAdd = 1;
constexpr int kUpdate = 2;

AsyncTransactionLimits shortLimits()
{
    AsyncTransactionLimits limits;
    limits.waitSliceMillis = 25;
    limits.idleMillis = 20;
    limits.maxPendingItems = 3;
    return limits;
}

// Records what the worker wrote; holds the worker inside its batch step
// while the gate is shut.
class Worker {
public:
    explicit Worker(Transaction& transaction) : transaction(transaction) {}

    boost::function<void()> task(const std::string& uuid)
    {
        return [this, uuid] {
            transaction.runWorker(uuid, [this](Transaction::Batch& batch) { write(batch); }, "No more items => break");
        };
    }

    void write(Transaction::Batch& batch)
    {
        std::unique_lock lock(mutex);
        ++stepsEntered;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        for (const auto& item : batch) {
            if (*item < 0)
                throw std::runtime_error("write failed");
            written.push_back(*item);
        }
    }
    void waitInsideStep(int steps)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stepsEntered >= steps; });
    }
    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    std::vector<int> writtenItems()
    {
        std::lock_guard lock(mutex);
        return written;
    }

private:
    Transaction& transaction;
    std::mutex mutex;
    std::condition_variable changed;
    int stepsEntered = 0;
    bool open = false;
    std::vector<int> written;
};

Transaction::Batch batchOf(std::initializer_list<int> values)
{
    Transaction::Batch batch;
    for (int value : values)
        batch.push_back(boost::make_shared<int>(value));
    return batch;
}

enum class From { Idle, Open, Closing };
enum class Event { BatchSame, LastBatchSame, BatchOther, LastBatchOther, BatchOtherKind, BatchTooLarge, WorkerRuns };

struct Row {
    From from;
    Event event;
    AsyncBatchResult result;   // of a batch event
    State stateAfter;          // right after the event, the worker still held
    size_t pendingAfter;
    std::vector<int> written;  // once the worker has ended
};

const char* name(From from)
{
    return from == From::Idle ? "idle" : from == From::Open ? "open" : "closing";
}

} // namespace

TEST(AsyncTransactionTest, everyStateAnswersEveryEvent)
{
    // The opening batch is {1}; the event's batch is {2} ({2,3,4,5} when too
    // large); "B" is another transaction's UUID.
    const std::vector<Row> table = {
        {From::Idle, Event::BatchSame, AsyncBatchResult::Opened, State::Open, 0, {2}},
        {From::Idle, Event::LastBatchSame, AsyncBatchResult::Opened, State::Closing, 0, {2}},
        {From::Idle, Event::BatchTooLarge, AsyncBatchResult::QueueFull, State::Idle, 0, {}},
        {From::Open, Event::BatchSame, AsyncBatchResult::Queued, State::Open, 1, {1, 2}},
        {From::Open, Event::LastBatchSame, AsyncBatchResult::Queued, State::Closing, 1, {1, 2}},
        {From::Open, Event::BatchOther, AsyncBatchResult::OtherTransaction, State::Open, 0, {1}},
        // Another transaction's last batch does not close this one.
        {From::Open, Event::LastBatchOther, AsyncBatchResult::OtherTransaction, State::Open, 0, {1}},
        {From::Open, Event::BatchOtherKind, AsyncBatchResult::WrongKind, State::Open, 0, {1}},
        {From::Open, Event::BatchTooLarge, AsyncBatchResult::QueueFull, State::Open, 0, {1}},
        // No batch within the idle time: the worker ends the transaction.
        {From::Open, Event::WorkerRuns, AsyncBatchResult::Opened, State::Idle, 0, {1}},
        {From::Closing, Event::BatchSame, AsyncBatchResult::Queued, State::Closing, 1, {1, 2}},
        {From::Closing, Event::LastBatchSame, AsyncBatchResult::Queued, State::Closing, 1, {1, 2}},
        {From::Closing, Event::LastBatchOther, AsyncBatchResult::OtherTransaction, State::Closing, 0, {1}},
        {From::Closing, Event::BatchOtherKind, AsyncBatchResult::WrongKind, State::Closing, 0, {1}},
        // The queue found empty after the last batch: the worker ends it.
        {From::Closing, Event::WorkerRuns, AsyncBatchResult::Opened, State::Idle, 0, {1}},
    };
    for (size_t i = 0; i < table.size(); ++i) {
        const Row& row = table[i];
        SCOPED_TRACE("row " + std::to_string(i) + " from " + name(row.from));
        Transaction transaction(shortLimits());
        Worker worker(transaction);
        if (row.from != From::Idle) {
            Transaction::Batch opening = batchOf({1});
            ASSERT_EQ(transaction.processNewAsyncTask(opening, "A", kAdd, worker.task("A"), row.from == From::Closing),
                      AsyncBatchResult::Opened);
            worker.waitInsideStep(1);
        }
        if (row.event == Event::WorkerRuns) {
            worker.release();
            transaction.waitForStopped();
        } else {
            const bool other = row.event == Event::BatchOther || row.event == Event::LastBatchOther;
            const bool last = row.event == Event::LastBatchSame || row.event == Event::LastBatchOther;
            Transaction::Batch batch = row.event == Event::BatchTooLarge ? batchOf({2, 3, 4, 5}) : batchOf({2});
            const std::string uuid = other ? "B" : "A";
            EXPECT_EQ(transaction.processNewAsyncTask(batch, uuid, row.event == Event::BatchOtherKind ? kUpdate : kAdd,
                                                      worker.task(uuid), last),
                      row.result);
            // A batch that opened the transaction is taken by its worker.
            if (row.result == AsyncBatchResult::Opened)
                worker.waitInsideStep(1);
        }
        const Transaction::Snapshot after = transaction.snapshot();
        EXPECT_EQ(after.state, row.stateAfter);
        EXPECT_EQ(after.pendingItems, row.pendingAfter);
        if (after.state != State::Idle) {
            EXPECT_EQ(after.transactionUUID, "A");
        }

        worker.release();
        transaction.waitForStopped();
        EXPECT_EQ(transaction.getCurrentUUID(), "");
        EXPECT_EQ(worker.writtenItems(), row.written);
    }
}

TEST(AsyncTransactionTest, aFailedBatchStillEndsTheTransactionAndTheNextOneOpens)
{
    // Both transactions end by their last batch; the worker must not give
    // the second one up between its two batches, however slow this thread.
    Transaction transaction;
    Worker worker(transaction);
    worker.release();
    Transaction::Batch failing = batchOf({-1});
    ASSERT_EQ(transaction.processNewAsyncTask(failing, "A", kAdd, worker.task("A"), true), AsyncBatchResult::Opened);
    transaction.waitForStopped();
    EXPECT_EQ(transaction.getCurrentUUID(), "");

    // The same UUID opens a new transaction (with a new worker) once idle,
    // of any kind, and finds no leftovers of the last one.
    Transaction::Batch next = batchOf({7, 8});
    ASSERT_EQ(transaction.processNewAsyncTask(next, "A", kUpdate, worker.task("A"), false), AsyncBatchResult::Opened);
    Transaction::Batch last = batchOf({9});
    EXPECT_EQ(transaction.processNewAsyncTask(last, "A", kUpdate, worker.task("A"), true), AsyncBatchResult::Queued);
    transaction.waitForStopped();
    EXPECT_EQ(transaction.getCurrentUUID(), "");
    EXPECT_EQ(worker.writtenItems(), (std::vector<int>{7, 8, 9}));
}

TEST(AsyncTransactionTest, batchesFromManyThreadsAreAllWrittenInOneTransaction)
{
    Transaction transaction;
    Worker worker(transaction);
    worker.release();
    Transaction::Batch first = batchOf({0});
    ASSERT_EQ(transaction.processNewAsyncTask(first, "T", kAdd, worker.task("T"), false), AsyncBatchResult::Opened);
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([&transaction, &worker, t] {
            for (int i = 1; i <= 25; ++i) {
                Transaction::Batch batch = batchOf({t * 100 + i});
                EXPECT_EQ(transaction.processNewAsyncTask(batch, "T", kAdd, worker.task("T"), false),
                          AsyncBatchResult::Queued);
            }
        });
    }
    for (auto& sender : senders)
        sender.join();
    Transaction::Batch last = batchOf({1000});
    EXPECT_EQ(transaction.processNewAsyncTask(last, "T", kAdd, worker.task("T"), true), AsyncBatchResult::Queued);
    transaction.waitForStopped();
    EXPECT_EQ(transaction.getCurrentUUID(), "");
    EXPECT_EQ(worker.writtenItems().size(), 102u);
}
