// The main-thread hop: queued and blocking, nested loops, and quit.
#include "OBLMainThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

TEST(foundationOBLMainThread, blockingHopRunsOnTheMainThreadOrInline)
{
    ASSERT_TRUE(OBLMainThread::isMainThread());
    bool inlineRan = false;
    EXPECT_TRUE(OBLMainThread::sync([&] { inlineRan = true; }));
    EXPECT_TRUE(inlineRan);

    std::atomic<bool> onMain{false};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        EXPECT_FALSE(OBLMainThread::isMainThread());
        returned = OBLMainThread::sync([&] { onMain = OBLMainThread::isMainThread(); });
    });
    while (!returned)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_TRUE(onMain.load());
}

TEST(foundationOBLMainThread, queuedWorkIsServedInsideANestedLoop)
{
    // The first item runs a nested loop (as a modal box does): the items
    // queued after it, and a worker's blocking hop asked meanwhile, are served
    // inside it in their order; the loop ends from there.
    std::vector<int> order;
    std::thread worker;
    OBLMainThread::async([&] {
        order.push_back(1);
        QEventLoop nested;
        worker = std::thread([&] {
            OBLMainThread::sync([&] {
                order.push_back(2);
                nested.quit();
            });
        });
        nested.exec();
        order.push_back(3);
    });
    OBLMainThread::async([&] { order.push_back(4); });
    while (order.size() < 4)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 4, 2, 3}));
}

TEST(foundationOBLMainThread, eventsPostedMeanwhileAreServedBetweenHopsThatKeepQueueingHops)
{
    // Each hop queues the next, as work reported faster than the main thread
    // serves it does: the event posted after the first hops still comes in
    // between, not once the whole chain has run; and the hop queued before
    // the event still runs before it.
    constexpr int chainLength = 2000;
    int hops = 0;
    int hopsWhenServed = -1;
    std::vector<std::string> order;
    std::function<void()> next = [&] {
        if (++hops < chainLength)
            OBLMainThread::async(next);
    };
    OBLMainThread::async([&] { order.push_back("hop"); });
    OBLMainThread::async(next);
    QObject receiver;
    QMetaObject::invokeMethod(
        &receiver,
        [&] {
            order.push_back("event");
            hopsWhenServed = hops;
        },
        Qt::QueuedConnection);
    while (hops < chainLength || hopsWhenServed < 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(order, (std::vector<std::string>{"hop", "event"}));
    EXPECT_LT(hopsWhenServed, chainLength) << "the event waited for the whole chain";
}

TEST(foundationOBLMainThread, blockingHopIsReleasedAtQuitWhileMainJoinsItsWorker)
{
    std::atomic<bool> asking{false};
    std::atomic<bool> ran{false};
    bool answered = true;
    std::thread worker([&] {
        asking = true;
        answered = OBLMainThread::sync([&] { ran = true; });
    });
    while (!asking)
        std::this_thread::yield();
    std::this_thread::sleep_for(20ms); // let it wait; quitting first releases it too
    // The main thread is not serving events: only quit lets the worker go.
    OBLMainThread::beginQuit();
    worker.join();
    EXPECT_FALSE(answered);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran.load());
    // After quit, blocking hops return false unrun, on any thread.
    EXPECT_FALSE(OBLMainThread::sync([&] { ran = true; }));
    EXPECT_FALSE(ran.load());
}
