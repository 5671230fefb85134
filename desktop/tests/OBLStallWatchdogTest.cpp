// The main thread's stall watchdog: a blocked event loop is logged with how
// long it waited and when (the launch before its first turn not), its stack kept when asked for, nothing runs
// without a log to write, the watchdog ends while its tick is unanswered,
// and a sleep of the clock on the main thread is logged, one on another
// thread not.
#include "OBLStallWatchdog.h"

#include "OBLClock.h"
#include "DCMainThreadCalls.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

struct Stall
{
    long long waited = -1;
    long long posted = -1;
};

// The log's stall lines.
std::vector<Stall> stallsIn(const QString& path)
{
    std::vector<Stall> stalls;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return stalls;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words[0] == "stall")
            stalls.push_back({words[1].toLongLong(), words[2].toLongLong()});
    }
    return stalls;
}

// Runs the event loop until the log holds a stall of at least least ms (at
// most a minute, for a machine under load).
bool eventLoopUntilStall(const QString& path, long long least)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (const Stall& stall : stallsIn(path))
            if (stall.waited >= least)
                return true;
    }
    return false;
}

// The main thread kept from its events, as a slow step would keep it.
void blockMainThread(std::chrono::milliseconds time) { std::this_thread::sleep_for(time); }

} // namespace

TEST(OBLStallWatchdogTest, aBlockedEventLoopIsLoggedWithItsLengthAndItsTime)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("stalls.log"));
    OBLStallWatchdog watchdog(QCoreApplication::instance(), log, false);
    ASSERT_TRUE(watchdog.isRunning());
    // A launch before the event loop starts, which handles events of its
    // own on the way: start-up time, not a stall.
    blockMainThread(std::chrono::milliseconds(300));
    QCoreApplication::processEvents();
    blockMainThread(std::chrono::milliseconds(300));
    const long long firstTurn = OBLStallWatchdog::monotonicMilliseconds();
    watchdog.startTicks();

    QCoreApplication::processEvents();
    const long long before = OBLStallWatchdog::monotonicMilliseconds();
    blockMainThread(std::chrono::milliseconds(400));
    const long long after = OBLStallWatchdog::monotonicMilliseconds();
    ASSERT_TRUE(eventLoopUntilStall(log, 300));

    // The tick that waited through the block: posted before it ended, at
    // most a tick and a report's length before it began, answered after it.
    bool found = false;
    for (const Stall& stall : stallsIn(log)) {
        if (stall.posted >= before - OBLStallWatchdog::tickMilliseconds - OBLStallWatchdog::reportMilliseconds &&
            stall.posted <= after && stall.posted + stall.waited >= after)
            found = true;
        EXPECT_GE(stall.posted, firstTurn) << "the launch was logged: " << stall.waited << " ms";
    }
    EXPECT_TRUE(found);
}

TEST(OBLStallWatchdogTest, theMainThreadsStackIsKeptBesideTheLogWhenAskedFor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("stalls.log"));
    qputenv("ORBILO_STALL_STACKS", "1");
    {
        OBLStallWatchdog watchdog(QCoreApplication::instance(), log);
        qunsetenv("ORBILO_STALL_STACKS");
        ASSERT_TRUE(watchdog.isRunning());
        QCoreApplication::processEvents();
        // The signal cuts the block short; it is slept again until its end.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
        while (std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_until(end);
        ASSERT_TRUE(eventLoopUntilStall(log, 600));
    }
    QFile stacks(log + QStringLiteral(".stacks"));
    ASSERT_TRUE(stacks.open(QIODevice::ReadOnly));
    const QByteArray text = stacks.readAll();
    EXPECT_TRUE(text.contains("stack ")) << text.constData();
    EXPECT_TRUE(text.contains("--- main thread")) << text.constData();
}

TEST(OBLStallWatchdogTest, nothingRunsWithoutALogToWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OBLStallWatchdog watchdog(QCoreApplication::instance(), dir.filePath(QStringLiteral("missing/stalls.log")));
    EXPECT_FALSE(watchdog.isRunning());

    qunsetenv("ORBILO_STALL_LOG");
    EXPECT_EQ(OBLStallWatchdog::startFromEnvironment(), nullptr);
}

TEST(OBLStallWatchdogTest, theWatchdogEndsWhileItsTickIsUnanswered)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("stalls.log"));
    {
        OBLStallWatchdog watchdog(QCoreApplication::instance(), log);
        ASSERT_TRUE(watchdog.isRunning());
        // No event loop runs here: the destructor does not wait for it.
    }
    // The tick left in the queue is handled harmlessly after the end.
    QCoreApplication::processEvents();
    EXPECT_TRUE(stallsIn(log).empty());
}

TEST(OBLStallWatchdogTest, aSleepOfTheClockOnTheMainThreadIsLoggedAndOneElsewhereIsNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("stalls.log"));
    {
        OBLStallWatchdog watchdog(QCoreApplication::instance(), log);
        ASSERT_TRUE(watchdog.isRunning());
        OBLClock clock; // the system clock, whatever clock a test put in force
        std::thread worker([&clock] { clock.sleepFor(std::chrono::milliseconds(1)); });
        worker.join();
        const long long before = OBLStallWatchdog::monotonicMilliseconds();
        clock.sleepFor(std::chrono::milliseconds(200));
        const long long after = OBLStallWatchdog::monotonicMilliseconds();
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QList<QList<QByteArray>> sleeps;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("sleep "))
                sleeps.append(line.split(' '));
        }
        ASSERT_EQ(sleeps.size(), 1);
        ASSERT_EQ(sleeps.first().size(), 3);
        EXPECT_GT(sleeps.first()[1].toLongLong(), 0);
        EXPECT_LE(sleeps.first()[1].toLongLong(), 200);
        EXPECT_GE(sleeps.first()[2].toLongLong(), before);
        EXPECT_LE(sleeps.first()[2].toLongLong(), after);
    }
    // The watchdog gone, a sleep is only told in the log.
    OBLClock().sleepFor(std::chrono::milliseconds(1));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("sleep "), 1);
}

TEST(OBLStallWatchdogTest, aPhoneCallOnTheMainThreadIsLoggedWithItsPathAndOneElsewhereIsNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("stalls.log"));
    const long long before = OBLStallWatchdog::monotonicMilliseconds();
    {
        OBLStallWatchdog watchdog(QCoreApplication::instance(), log);
        ASSERT_TRUE(watchdog.isRunning());
        std::thread([] { const DCMainThreadCalls::Watch call(QStringLiteral("FileService/getFSStats")); }).join();
        const DCMainThreadCalls::Watch call(QStringLiteral("FileService/list Files"));
    }
    const long long after = OBLStallWatchdog::monotonicMilliseconds();
    // The watchdog gone, a call is not told.
    { const DCMainThreadCalls::Watch call(QStringLiteral("FileService/rename")); }
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QList<QByteArray>> calls;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("phonecall "))
            calls.append(line.split(' '));
    }
    ASSERT_EQ(calls.size(), 1);
    // One field per item: a space in the path does not split it.
    ASSERT_EQ(calls.first().size(), 4);
    EXPECT_GE(calls.first()[1].toLongLong(), 0);
    EXPECT_GE(calls.first()[2].toLongLong(), before);
    EXPECT_LE(calls.first()[2].toLongLong(), after);
    EXPECT_EQ(calls.first()[3], "FileService/list%20Files");
}
