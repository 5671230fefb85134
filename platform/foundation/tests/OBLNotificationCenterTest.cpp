// The notification centre: threads of delivery, order, sender filters and
// removal that waits out a delivery.
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

const QString ping = QStringLiteral("PCSETFOTADELEGATE");

struct Sender
{
    virtual ~Sender() = default;
};

void runMainLoopUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(foundationOBLNotificationCenter, postCallsMatchingObserversOnThePostersThreadInOrder)
{
    auto center = OBLNotificationCenter::defaultCenter();
    auto sender = std::make_shared<Sender>();
    std::vector<QString> calls;
    std::vector<std::thread::id> threads;
    const auto observe = [&](const QString& tag) {
        return [&, tag](const OBLNotification& n) {
            calls.push_back(tag + QLatin1Char(':') + n.userInfo().value(QStringLiteral("k")).toString());
            threads.push_back(std::this_thread::get_id());
        };
    };
    center->addObserver(ping, observe(QStringLiteral("a")));
    center->addObserver(QStringLiteral("OTHER"), observe(QStringLiteral("other")));
    center->addObserverForSender(ping, sender, observe(QStringLiteral("sender")));
    center->addObserver(QString(), observe(QStringLiteral("any")));

    std::thread poster([&] {
        center->post(OBLNotification::make(ping, sender, {{QStringLiteral("k"), 1}}));
        // Another object (a raw pointer to another sender) passes the sender filter by.
        Sender other;
        center->post(OBLNotification::make(ping, &other, {{QStringLiteral("k"), 2}}));
    });
    const std::thread::id posterId = poster.get_id();
    poster.join();

    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("a:1"), QStringLiteral("sender:1"), QStringLiteral("any:1"),
                                           QStringLiteral("a:2"), QStringLiteral("any:2")}));
    for (const std::thread::id id : threads)
        EXPECT_EQ(id, posterId);
}

TEST(foundationOBLNotificationCenter, fourThreadsOfPostsReachTheMainThreadEachInItsOrder)
{
    // Two roads to the main thread: postOnMainThread, and an observer that
    // asks for main-thread delivery of plain posts.
    for (const bool observerAsks : {false, true}) {
        SCOPED_TRACE(observerAsks ? "observer asks for the main thread" : "postOnMainThread");
        auto center = std::make_shared<OBLNotificationCenter>();
        constexpr int threadCount = 4;
        constexpr int postsEach = 1000;
        std::vector<std::vector<int>> received(threadCount);
        std::atomic<int> total{0};
        std::atomic<bool> offMain{false};
        center->addObserver(
            ping,
            [&](const OBLNotification& n) {
                offMain = offMain || !OBLMainThread::isMainThread();
                received[n.userInfo().value(QStringLiteral("thread")).toInt()].push_back(
                    n.userInfo().value(QStringLiteral("seq")).toInt());
                ++total;
            },
            observerAsks ? OBLNotificationCenter::Delivery::MainThread
                         : OBLNotificationCenter::Delivery::PostingThread);

        std::vector<std::thread> posters;
        for (int t = 0; t < threadCount; ++t) {
            posters.emplace_back([&, t] {
                for (int i = 0; i < postsEach; ++i) {
                    OBLNotification n(ping, {{QStringLiteral("thread"), t}, {QStringLiteral("seq"), i}});
                    if (observerAsks)
                        center->post(n);
                    else
                        center->postOnMainThread(n, /*wait*/ i % 100 == 99);
                }
            });
        }
        runMainLoopUntil([&] { return total.load() == threadCount * postsEach; });
        for (std::thread& p : posters)
            p.join();
        EXPECT_FALSE(offMain.load());
        for (const std::vector<int>& sequence : received) {
            ASSERT_EQ(sequence.size(), std::size_t(postsEach));
            for (int i = 0; i < postsEach; ++i)
                ASSERT_EQ(sequence[i], i);
        }
    }
}

TEST(foundationOBLNotificationCenter, noCallAfterRemovalReturns)
{
    auto center = std::make_shared<OBLNotificationCenter>();
    std::atomic<bool> removed{false};
    std::atomic<int> inside{0};
    std::atomic<int> callsAfterRemoval{0};
    std::atomic<int> calls{0};
    const auto id = center->addObserver(ping, [&](const OBLNotification&) {
        ++inside;
        if (removed)
            ++callsAfterRemoval;
        ++calls;
        std::this_thread::sleep_for(200us);
        --inside;
    });
    std::atomic<bool> stop{false};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&] {
            while (!stop)
                center->post(ping);
        });
    }
    while (calls < 50)
        std::this_thread::yield();
    center->removeObserver(id);
    removed = true;
    EXPECT_EQ(inside.load(), 0); // no call still running
    std::this_thread::sleep_for(20ms);
    stop = true;
    for (std::thread& p : posters)
        p.join();
    EXPECT_EQ(callsAfterRemoval.load(), 0);

    // From inside its own call, removal does not wait for that call.
    OBLNotificationCenter::ObserverId self = 0;
    int selfCalls = 0;
    self = center->addObserver(ping, [&](const OBLNotification&) {
        ++selfCalls;
        center->removeObserver(self);
    });
    center->post(ping);
    center->post(ping);
    EXPECT_EQ(selfCalls, 1);
}

TEST(foundationOBLNotificationCenter, postAsyncDeliversInOrderOnOneWorker)
{
    auto center = std::make_shared<OBLNotificationCenter>();
    std::mutex mutex;
    std::condition_variable all;
    std::vector<int> received;
    std::vector<std::thread::id> threads;
    center->addObserver(ping, [&](const OBLNotification& n) {
        const std::scoped_lock lock(mutex);
        received.push_back(n.userInfo().value(QStringLiteral("seq")).toInt());
        threads.push_back(std::this_thread::get_id());
        all.notify_all();
    });
    constexpr int count = 1000;
    for (int i = 0; i < count; ++i)
        center->postAsync(OBLNotification(ping, {{QStringLiteral("seq"), i}}));
    std::unique_lock lock(mutex);
    ASSERT_TRUE(all.wait_for(lock, 20s, [&] { return received.size() == std::size_t(count); }));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(received[i], i);
    EXPECT_NE(threads.front(), std::this_thread::get_id());
    EXPECT_EQ(std::count(threads.begin(), threads.end(), threads.front()), count);
}
