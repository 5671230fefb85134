// The clock: test clocks step through deadlines in order, sleeps on the
// instant clock take no time, timers fire as time passes, quit interrupts.
#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLMainThread.h"
#include "OBLManualClock.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

TEST(foundationOBLClock, manualClockWakesWaitersInDeadlineOrder)
{
    OBLManualClock clock;
    const OBLClock::TimePoint start = clock.now();
    // Started out of order; the third one waits on a condition instead of sleeping.
    const std::vector<std::chrono::seconds> deadlines{30s, 10s, 50s, 20s, 40s};
    std::mutex mutex;
    std::vector<std::pair<std::chrono::seconds, OBLClock::TimePoint>> woken;
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < deadlines.size(); ++i) {
        threads.emplace_back([&, i] {
            const OBLClock::TimePoint deadline = start + deadlines[i];
            if (i == 2) {
                std::mutex waitMutex;
                std::condition_variable never;
                std::unique_lock lock(waitMutex);
                EXPECT_FALSE(clock.waitUntil(lock, never, deadline, [] { return false; }));
            } else {
                EXPECT_TRUE(clock.sleepUntil(deadline));
            }
            const std::scoped_lock lock(mutex);
            woken.emplace_back(deadlines[i], clock.now());
        });
    }
    ASSERT_TRUE(clock.waitForPendingWaits(deadlines.size()));
    clock.advance(60s);
    for (std::thread& t : threads)
        t.join();

    ASSERT_EQ(woken.size(), deadlines.size());
    for (std::size_t i = 0; i < woken.size(); ++i) {
        EXPECT_EQ(woken[i].first, std::chrono::seconds(10 * (i + 1)));
        // Each saw the time of its own deadline: the clock waited for it.
        EXPECT_EQ(woken[i].second, start + woken[i].first);
    }
    EXPECT_EQ(clock.now(), start + 60s);
}

TEST(foundationOBLClock, manualClockRunsAPollingLoopStepByStep)
{
    OBLManualClock clock;
    std::atomic<int> polls{0};
    std::thread poller([&] {
        for (int i = 0; i < 20; ++i) {
            if (!clock.sleepFor(1s))
                return;
            ++polls;
        }
    });
    ASSERT_TRUE(clock.waitForPendingWaits(1));
    clock.advance(10s);
    EXPECT_EQ(polls.load(), 10);
    clock.advance(500ms);
    EXPECT_EQ(polls.load(), 10);
    clock.advance(9500ms);
    poller.join();
    EXPECT_EQ(polls.load(), 20);
}

TEST(foundationOBLClock, instantClockSleepsTakeNoTimeAndPassDeadlines)
{
    const QDateTime wallStart(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    OBLInstantClock clock(wallStart);
    const OBLClock::TimePoint start = clock.now();

    // A timed wait elsewhere ends when a sleep passes its deadline.
    std::thread waiter([&] {
        std::mutex m;
        std::condition_variable cv;
        std::unique_lock lock(m);
        EXPECT_FALSE(clock.waitFor(lock, cv, 30min, [] { return false; }));
        EXPECT_GE(clock.now(), start + 30min);
    });
    ASSERT_TRUE(clock.waitForPendingWaits(1));

    const auto realStart = std::chrono::steady_clock::now();
    for (int i = 0; i < 60; ++i)
        EXPECT_TRUE(clock.sleepFor(1min));
    waiter.join();
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, 30s); // not an hour
    EXPECT_EQ(clock.now(), start + 1h);
    EXPECT_EQ(clock.wallTime(), wallStart.addSecs(3600));
}

TEST(foundationOBLClock, timersFireAsTheManualClockPassesThem)
{
    auto clock = std::make_shared<OBLManualClock>();
    std::mutex mutex;
    std::vector<QString> fired;
    const auto record = [&](const QString& what) {
        const std::scoped_lock lock(mutex);
        fired.push_back(what);
    };
    clock->startTimer(5s, OBLClock::TimerThread::Worker, [&] { record(QStringLiteral("once@5")); });
    const OBLClock::TimerId every2 =
        clock->startTimer(2s, OBLClock::TimerThread::Worker, [&] { record(QStringLiteral("every2")); }, 2s);
    clock->startTimer(3s, OBLClock::TimerThread::Main, [&] {
        EXPECT_TRUE(OBLMainThread::isMainThread());
        record(QStringLiteral("main@3"));
    });
    const OBLClock::TimerId stopped =
        clock->startTimer(1s, OBLClock::TimerThread::Main, [&] { record(QStringLiteral("stopped")); });
    clock->stopTimer(stopped);
    // Id 0 names no timer (what a caller holds before it starts one): it
    // returns while no callback runs and stops nothing.
    clock->stopTimer(0);

    clock->advance(6s); // on the main thread: main-thread timers run at their step
    EXPECT_EQ(fired, (std::vector<QString>{QStringLiteral("every2"), QStringLiteral("main@3"), QStringLiteral("every2"),
                                           QStringLiteral("once@5"), QStringLiteral("every2")}));
    clock->stopTimer(every2);
    clock->advance(10s);
    EXPECT_EQ(fired.size(), 5u);
}

TEST(foundationOBLClock, systemClockTimedWaitEndsInRealTime)
{
    OBLClock clock;
    std::mutex m;
    std::condition_variable cv;
    std::unique_lock lock(m);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(clock.waitFor(lock, cv, 20ms, [] { return false; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);

    std::atomic<bool> fired{false};
    clock.startTimer(10ms, OBLClock::TimerThread::Worker, [&] { fired = true; });
    EXPECT_TRUE(clock.sleepFor(100ms));
    EXPECT_TRUE(fired.load());
}

TEST(foundationOBLClock, interruptEndsSleepsAndWaitsNowAndLater)
{
    for (const bool manual : {false, true}) {
        std::shared_ptr<OBLClock> clock =
            manual ? std::make_shared<OBLManualClock>() : std::make_shared<OBLClock>();
        std::thread sleeper([&] { EXPECT_FALSE(clock->sleepFor(1h)); });
        std::thread waiter([&] {
            std::mutex m;
            std::condition_variable cv;
            std::unique_lock lock(m);
            EXPECT_FALSE(clock->wait(lock, cv, [] { return false; }));
        });
        // Both are waiting (or about to: an interrupt before the wait ends it too).
        std::this_thread::sleep_for(20ms);
        clock->interruptAll();
        sleeper.join();
        waiter.join();
        EXPECT_TRUE(clock->isInterrupted());
        EXPECT_FALSE(clock->sleepFor(1ms));
    }
}
