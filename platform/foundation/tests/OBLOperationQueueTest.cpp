// The operation queue: cancelling, dependencies, priorities, the
// concurrency limit, waiting, and destruction with work left.
#include "OBLManualClock.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "OBLTestGate.h"
#include "OBLTestLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {

using Gate = OBLTestGate;
using Log = OBLTestLog;

std::shared_ptr<OBLOperation> logged(Log& log, const QString& name)
{
    auto operation = std::make_shared<OBLOperation>([&log, name] { log.add(name); });
    operation->setCompletionBlock([&log, name] { log.add(name + QStringLiteral(" done")); });
    return operation;
}

} // namespace

TEST(foundationOBLOperationQueue, cancelBeforeAndWhileRunning)
{
    OBLOperationQueue queue(QStringLiteral("cancel"));
    queue.setMaxConcurrentOperationCount(1);
    Gate gate;
    std::atomic<bool> sawCancel{false};
    // The running one reads its own flag.
    std::shared_ptr<OBLOperation> running;
    running = std::make_shared<OBLOperation>([&] {
        gate.pass();
        sawCancel = running->isCancelled();
    });
    Log log;
    auto waiting = logged(log, QStringLiteral("waiting"));
    queue.addOperation(running);
    queue.addOperation(waiting);
    gate.waitEntered();

    waiting->cancel();
    // It finished at once, unrun, while the other still runs.
    EXPECT_TRUE(waiting->isFinished());
    EXPECT_EQ(log.taken(), (std::vector<QString>{QStringLiteral("waiting done")}));
    EXPECT_EQ(queue.operationCount(), 1);

    running->cancel();
    EXPECT_TRUE(running->isExecuting());
    gate.open();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(sawCancel.load());
    EXPECT_TRUE(running->isFinished());

    // Cancelled before it was added: finishes at once.
    auto early = logged(log, QStringLiteral("early"));
    early->cancel();
    EXPECT_TRUE(queue.addOperation(early));
    EXPECT_TRUE(early->isFinished());
    EXPECT_FALSE(queue.addOperation(early));
    EXPECT_EQ(log.taken().back(), QStringLiteral("early done"));
}

// A stop of everything behind a running one that gives up its lane: the
// lane freed while the first waiting one is being finished must not start
// the next, which was cancelled with it.
TEST(foundationOBLOperationQueue, cancelAllStartsNoneOfThemInALaneFreedMeanwhile)
{
    OBLOperationQueue queue(QStringLiteral("cancel all"));
    queue.setMaxConcurrentOperationCount(1);
    Gate gate;
    queue.addOperation([&] { gate.pass(); });
    gate.waitEntered();
    Log log;
    auto first = logged(log, QStringLiteral("first"));
    auto second = logged(log, QStringLiteral("second"));
    // Finished unrun on this thread while the stop goes on: the lane is let
    // go here, and the worker runs whatever it may before the stop goes on.
    first->setCompletionBlock([&] {
        log.add(QStringLiteral("first done"));
        gate.open();
        queue.waitUntilAllOperationsAreFinished();
    });
    queue.addOperation(first);
    queue.addOperation(second);

    queue.cancelAllOperations();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(second->isCancelled());
    EXPECT_TRUE(second->isFinished());
    EXPECT_EQ(log.taken(), (std::vector<QString>{QStringLiteral("first done"), QStringLiteral("second done")}));
}

TEST(foundationOBLOperationQueue, dependenciesOnFinishedAndCancelledAcrossQueues)
{
    OBLOperationQueue first(QStringLiteral("first"));
    OBLOperationQueue second(QStringLiteral("second"));
    Log log;
    Gate gate;
    auto a = std::make_shared<OBLOperation>([&] {
        gate.pass();
        log.add(QStringLiteral("a"));
    });
    auto cancelled = logged(log, QStringLiteral("cancelled")); // in no queue yet
    auto c = logged(log, QStringLiteral("c"));
    c->addDependency(a);
    c->addDependency(cancelled);
    auto finishedBefore = logged(log, QStringLiteral("before"));
    first.addOperation(finishedBefore);
    first.waitUntilAllOperationsAreFinished();
    c->addDependency(finishedBefore); // already finished: does not hold c

    second.addOperation(c);
    first.addOperation(a);
    gate.waitEntered();
    EXPECT_FALSE(c->isReady());
    cancelled->cancel();
    EXPECT_FALSE(c->isReady()); // a still runs
    gate.open();
    first.waitUntilAllOperationsAreFinished();
    second.waitUntilAllOperationsAreFinished();
    const auto entries = log.taken();
    const auto at = [&](const char* what) {
        return std::find(entries.begin(), entries.end(), QString::fromLatin1(what)) - entries.begin();
    };
    EXPECT_LT(at("a"), at("c"));
    // Never queued: it neither ran nor finished, but it no longer holds c.
    EXPECT_EQ(at("cancelled"), std::ptrdiff_t(entries.size()));
    EXPECT_EQ(at("cancelled done"), std::ptrdiff_t(entries.size()));
    EXPECT_TRUE(c->isFinished());
}

TEST(foundationOBLOperationQueue, prioritiesBehindABlockerAtMaxOne)
{
    using P = OBLOperation::QueuePriority;
    OBLOperationQueue queue(QStringLiteral("priorities"));
    queue.setMaxConcurrentOperationCount(1);
    Gate gate;
    queue.addOperation([&] { gate.pass(); });
    gate.waitEntered();
    Log log;
    const std::vector<std::pair<QString, P>> added{
        {QStringLiteral("normal1"), P::Normal}, {QStringLiteral("low"), P::Low},
        {QStringLiteral("veryHigh1"), P::VeryHigh}, {QStringLiteral("high"), P::High},
        {QStringLiteral("normal2"), P::Normal}, {QStringLiteral("veryLow"), P::VeryLow},
        {QStringLiteral("veryHigh2"), P::VeryHigh}};
    for (const auto& [name, priority] : added) {
        auto operation = std::make_shared<OBLOperation>([&log, name = name] { log.add(name); });
        operation->setQueuePriority(priority);
        queue.addOperation(operation);
    }
    EXPECT_EQ(queue.operationCount(), 8);
    gate.open();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(log.taken(), (std::vector<QString>{QStringLiteral("veryHigh1"), QStringLiteral("veryHigh2"),
                                                 QStringLiteral("high"), QStringLiteral("normal1"),
                                                 QStringLiteral("normal2"), QStringLiteral("low"),
                                                 QStringLiteral("veryLow")}));
}

TEST(foundationOBLOperationQueue, concurrencyNeverAboveMax)
{
    for (const int max : {1, 2, 4}) {
        SCOPED_TRACE(max);
        OBLOperationQueue queue(QStringLiteral("limit"));
        queue.setMaxConcurrentOperationCount(max);
        std::atomic<int> active{0};
        std::atomic<int> peak{0};
        std::set<OBLOperation::Id> ids;
        for (int i = 0; i < 40; ++i) {
            auto operation = std::make_shared<OBLOperation>([&] {
                const int now = ++active;
                int seen = peak.load();
                while (now > seen && !peak.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::sleep_for(1ms);
                --active;
            });
            ids.insert(operation->id());
            queue.addOperation(operation);
        }
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_LE(peak.load(), max);
        EXPECT_GE(peak.load(), 1);
        EXPECT_EQ(ids.size(), 40u);
    }
}

TEST(foundationOBLOperationQueue, idsAreNeverReused)
{
    // The next operation often lands at the same address as a released one.
    std::set<OBLOperation::Id> ids;
    for (int i = 0; i < 100; ++i) {
        auto operation = std::make_shared<OBLOperation>();
        EXPECT_TRUE(ids.insert(operation->id()).second);
    }
}

TEST(foundationOBLOperationQueue, waitCoversOperationsAddedMeanwhile)
{
    OBLOperationQueue queue(QStringLiteral("chain"));
    std::atomic<int> ran{0};
    std::function<void(int)> addLink = [&](int depth) {
        queue.addOperation([&, depth] {
            std::this_thread::sleep_for(2ms);
            ++ran;
            if (depth < 5)
                addLink(depth + 1);
        });
    };
    addLink(1);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 5);
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(foundationOBLOperationQueue, limitedWaitEndsAsTheClockPassesTheLimit)
{
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    OBLOperationQueue queue(QStringLiteral("limited"));
    Gate gate;
    queue.addOperation([&] { gate.pass(); });
    gate.waitEntered();
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = queue.waitUntilAllOperationsAreFinished(5s) ? 1 : 0; });
    ASSERT_TRUE(clock->waitForPendingWaits(1));
    clock->advance(4s);
    EXPECT_EQ(result.load(), -1);
    clock->advance(1s);
    waiter.join();
    EXPECT_EQ(result.load(), 0);
    gate.open();
    EXPECT_TRUE(queue.waitUntilAllOperationsAreFinished(5s));
}

TEST(foundationOBLOperationQueue, destructionCancelsWhatWaitsAndJoinsWhatRuns)
{
    Log log;
    std::vector<std::shared_ptr<OBLOperation>> waiting;
    {
        OBLOperationQueue queue(QStringLiteral("doomed"));
        queue.setMaxConcurrentOperationCount(1);
        Gate gate;
        auto blocker = std::make_shared<OBLOperation>([&] {
            gate.pass();
            // Still running while the destructor finishes the waiting ones.
            const auto finished = [&] {
                return std::all_of(waiting.begin(), waiting.end(), [](const auto& o) { return o->isFinished(); });
            };
            for (int i = 0; i < 10000 && !finished(); ++i)
                std::this_thread::sleep_for(1ms);
            log.add(QStringLiteral("blocker"));
        });
        queue.addOperation(blocker);
        gate.waitEntered();
        for (int i = 0; i < 3; ++i) {
            waiting.push_back(logged(log, QStringLiteral("waiting%1").arg(i)));
            queue.addOperation(waiting.back());
        }
        gate.open();
    }
    // The blocker ran to its end before the destructor returned; the others never ran.
    EXPECT_EQ(log.taken(), (std::vector<QString>{QStringLiteral("waiting0 done"), QStringLiteral("waiting1 done"),
                                                 QStringLiteral("waiting2 done"), QStringLiteral("blocker")}));
    for (const auto& operation : waiting) {
        EXPECT_TRUE(operation->isFinished());
        EXPECT_TRUE(operation->isCancelled());
    }
}
