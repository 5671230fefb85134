// The watched queue: which action an ended operation calls and where,
// cancelling by key, forgetting records, keys that are never reused, the
// queue outliving what it watches, and the two programming errors.
#include "DCWatchedOperationQueue.h"
#include "QueueTestSupport.h"

#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace queuetest;

namespace {

struct Target
{
    std::atomic<int> finished{0};
    std::atomic<int> cancelled{0};
    std::atomic<bool> offQueuingThread{false};
    QThread* expectedThread = QThread::currentThread();
    std::function<void()> afterCall;

    void onFinished(const std::shared_ptr<OBLOperation>&)
    {
        note();
        ++finished;
    }
    void onCancelled(const std::shared_ptr<OBLOperation>&)
    {
        note();
        ++cancelled;
    }
    void note()
    {
        if (QThread::currentThread() != expectedThread)
            offQueuingThread.store(true);
        if (afterCall)
            afterCall();
    }
};

using Member = void (Target::*)(const std::shared_ptr<OBLOperation>&);

} // namespace

TEST(desktopDCWatchedOperationQueue, plainOperationRunsIsForgottenAndCallsNothing)
{
    auto queue = std::make_shared<DCWatchedOperationQueue>();
    auto operation = std::make_shared<OBLOperation>();
    const QString key = queue->addOperation(operation);
    EXPECT_EQ(key, QString::number(operation->id()));
    EXPECT_TRUE(spinUntil([&] { return queue->operationToTargetActionDict().isEmpty(); }));
    EXPECT_TRUE(operation->isFinished());
}

TEST(desktopDCWatchedOperationQueue, endedOperationCallsTheMatchingActionOnItsQueuingThread)
{
    struct Case
    {
        const char* name;
        bool withFinished;
        bool withCancel;
        bool cancelFirst;
        int finishedCalls;
        int cancelCalls;
    };
    const Case cases[] = {
        {"finished normally, both actions", true, true, false, 1, 0},
        {"cancelled, both actions", true, true, true, 0, 1},
        {"cancelled, finished action only", true, false, true, 0, 0},
        {"finished normally, cancel action only", false, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto queue = std::make_shared<DCWatchedOperationQueue>();
        queue->setMaxConcurrentOperationCount(1);
        auto gate = std::make_shared<Gate>();
        // A blocker keeps the watched operation waiting, so a cancel by key
        // reaches it before it runs.
        auto blocker = std::make_shared<OBLOperation>([gate] { gate->pass(); });
        queue->addOperation(blocker);
        gate->waitEntered();

        auto target = std::make_shared<Target>();
        auto operation = std::make_shared<OBLOperation>();
        const QString key = queue->addOperation(operation, target, c.withFinished ? &Target::onFinished : Member{},
                                                c.withCancel ? &Target::onCancelled : Member{});
        if (c.cancelFirst)
            queue->cancelOprationByUUID(key);
        gate->open();
        EXPECT_TRUE(spinUntil([&] { return queue->operationToTargetActionDict().isEmpty(); }));
        settle();
        EXPECT_EQ(target->finished.load(), c.finishedCalls);
        EXPECT_EQ(target->cancelled.load(), c.cancelCalls);
        EXPECT_FALSE(target->offQueuingThread.load());
    }
}

TEST(desktopDCWatchedOperationQueue, cancelByKeyActsOnlyOnAWatchedUnfinishedOperation)
{
    auto queue = std::make_shared<DCWatchedOperationQueue>();
    auto target = std::make_shared<Target>();
    auto operation = std::make_shared<OBLOperation>();
    const QString key = queue->addOperation(operation, target, &Target::onFinished, &Target::onCancelled);
    ASSERT_TRUE(spinUntil([&] { return target->finished.load() == 1; }));

    queue->cancelOprationByUUID(key);
    queue->cancelOprationByUUID(QString());
    queue->cancelOprationByUUID(QStringLiteral("no such key"));
    settle();
    EXPECT_FALSE(operation->isCancelled());
    EXPECT_EQ(target->cancelled.load(), 0);
}

TEST(desktopDCWatchedOperationQueue, invalidateActsOnlyOnTheMainThreadAndSilencesPendingActions)
{
    auto queue = std::make_shared<DCWatchedOperationQueue>();
    auto gate = std::make_shared<Gate>();
    auto target = std::make_shared<Target>();
    auto operation = std::make_shared<OBLOperation>([gate] { gate->pass(); });
    queue->addOperation(operation, target, &Target::onFinished, &Target::onCancelled);
    gate->waitEntered();

    std::thread([&] { queue->invalidate(); }).join();
    EXPECT_EQ(queue->operationToTargetActionDict().size(), 1);

    queue->invalidate();
    EXPECT_TRUE(queue->operationToTargetActionDict().isEmpty());
    gate->open();
    operation->waitUntilFinished();
    settle();
    EXPECT_EQ(target->finished.load(), 0);
}

TEST(desktopDCWatchedOperationQueue, nullOperationQueuesNothing)
{
    auto queue = std::make_shared<DCWatchedOperationQueue>();
    auto target = std::make_shared<Target>();
    EXPECT_TRUE(queue->addOperation(nullptr).isNull());
    EXPECT_TRUE(queue->addOperation(nullptr, target, &Target::onFinished, &Target::onCancelled).isNull());
    EXPECT_EQ(queue->operationCount(), 0);
    EXPECT_TRUE(queue->operationToTargetActionDict().isEmpty());
}

TEST(desktopDCWatchedOperationQueue, targetedFormWithoutTargetOrActionRunsUnwatched)
{
    auto queue = std::make_shared<DCWatchedOperationQueue>();
    auto gate = std::make_shared<Gate>();
    auto target = std::make_shared<Target>();
    auto first = std::make_shared<OBLOperation>([gate] { gate->pass(); });
    auto second = std::make_shared<OBLOperation>();
    queue->addOperation(first, nullptr, [](const auto&) {}, nullptr);
    queue->addOperation(second, target, Member{}, Member{});
    EXPECT_TRUE(queue->operationToTargetActionDict().isEmpty());
    gate->open();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(first->isFinished());
    EXPECT_TRUE(second->isFinished());
}

// The key is the operation's id: an operation made where an ended one lay
// in memory still gets a key of its own, so cancelling by an old key never
// reaches a new operation.
TEST(desktopDCWatchedOperationQueue, keysAreNeverReused)
{
    auto queue = std::make_shared<DCWatchedOperationQueue>();
    QSet<QString> keys;
    for (int i = 0; i < 50; ++i) {
        auto operation = std::make_shared<OBLOperation>();
        keys.insert(queue->addOperation(operation));
        operation->waitUntilFinished();
    }
    EXPECT_EQ(keys.size(), 50);
    EXPECT_TRUE(spinUntil([&] { return queue->operationToTargetActionDict().isEmpty(); }));
}

TEST(desktopDCWatchedOperationQueue, actionReachesTheEventLoopOfAWorkerThatQueued)
{
#if defined(__SANITIZE_THREAD__)
    // QThread starts, wakes and joins its thread inside Qt, which is not
    // instrumented: the sanitizer reports QThread itself. The queue's own
    // hand-over to the thread goes through a standard mutex.
    GTEST_SKIP() << "QThread's own synchronisation is invisible to the thread sanitizer";
#endif
    // Queues its operation, then runs its event loop.
    class QueuingThread : public QThread
    {
    public:
        std::function<void()> work;

    protected:
        void run() override
        {
            work();
            exec();
        }
    };
    auto queue = std::make_shared<DCWatchedOperationQueue>();
    auto target = std::make_shared<Target>();
    QueuingThread worker;
    target->expectedThread = &worker;
    worker.work = [&] { queue->addOperation(std::make_shared<OBLOperation>(), target, &Target::onFinished, nullptr); };
    // The worker ends its own loop: a quit() from here would wake it through
    // Qt's queue, which the thread sanitizer cannot follow.
    target->afterCall = [] { QThread::currentThread()->quit(); };
    worker.start();
    EXPECT_TRUE(spinUntil([&] { return target->finished.load() == 1; }));
    worker.wait();
    EXPECT_FALSE(target->offQueuingThread.load());
}

TEST(desktopDCWatchedOperationQueue, watchedOperationsKeepTheirQueueAlive)
{
    auto queue = std::make_shared<DCWatchedOperationQueue>();
    std::weak_ptr<DCWatchedOperationQueue> weak = queue;
    auto gate = std::make_shared<Gate>();
    auto target = std::make_shared<Target>();
    queue->addOperation(std::make_shared<OBLOperation>([gate] { gate->pass(); }), target, &Target::onFinished,
                        nullptr);
    gate->waitEntered();
    queue.reset();
    EXPECT_FALSE(weak.expired());
    gate->open();
    EXPECT_TRUE(spinUntil([&] { return target->finished.load() == 1 && weak.expired(); }));
}

TEST(desktopDCWatchedOperationQueueDeathTest, madeOffTheMainThreadStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { DCWatchedOperationQueue queue; }).join(),
                 "Assertion failure: 0 in -\\[DCWatchedOperationQueue init\\] on line "
                 "Utility/DCWatchedOperationQueue:84\\. DCWatchedOperationQueue sould init in main thread!!!");
}

TEST(desktopDCWatchedOperationQueueDeathTest, destroyedWhileWatchingStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            // Not shared: nothing keeps it alive for its operation.
            auto gate = std::make_shared<Gate>();
            auto target = std::make_shared<Target>();
            auto queue = std::make_unique<DCWatchedOperationQueue>();
            queue->addOperation(std::make_shared<OBLOperation>([gate] { gate->pass(); }), target,
                                &Target::onFinished, nullptr);
            gate->waitEntered();
            queue.reset();
        },
        "Assertion failure: \\[self.operationToTargetActionDict count\\] == 0 in -\\[DCWatchedOperationQueue "
        "dealloc\\] on line Utility/DCWatchedOperationQueue:95\\. self.operationToTargetActionDict not empty\\.");
}
