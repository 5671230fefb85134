#include "AutoRunner.h"
#include "PIMUtils.h"
#include "PThread.h"
#include "PThreadCondVariable.h"
#include "PThreadMutex.h"
#include "ScopedMutexLock.h"
#include "TimeInfo.h"

#include <atomic>
#include <boost/date_time/gregorian/greg_date.hpp>
#include <gtest/gtest.h>
#include <cstdio>
#include <stdexcept>

namespace tervane_test {
namespace {

using namespace com_pavex_ruv;

TEST(Threads, mutexIsRecursiveForItsHolderOnly)
{
    PThreadMutex mutex;
    ScopedMutexLock held(&mutex);
    EXPECT_TRUE(mutex.try_lock());
    mutex.unlock();
    bool otherGotIt = true;
    PThread other([&] { otherGotIt = mutex.try_lock(); });
    other.start();
    other.join();
    EXPECT_FALSE(otherGotIt);
}

TEST(Threads, conditionWaits)
{
    PThreadMutex mutex;
    PThreadCondVariable condition;
    ScopedMutexLock held(&mutex);
    EXPECT_TRUE(condition.wait_timed(&mutex, 0));
    EXPECT_TRUE(condition.wait_timed(&mutex, -5));

    bool signalled = false;
    PThread signaller([&] {
        ScopedMutexLock lock(&mutex);
        signalled = true;
        condition.signal();
    });
    signaller.start();
    while (!signalled)
        EXPECT_TRUE(condition.wait_timed(&mutex, 60000));
    {
        ScopedMutexUnlock released(&mutex);
        signaller.join();
    }
}

TEST(Threads, threadStartsOnceAndJoinWithoutStartReturnsAtOnce)
{
    std::atomic<int> runs{0};
    PThread thread([&] { ++runs; });
    EXPECT_EQ(thread.join(), 0);
    EXPECT_TRUE(thread.start());
    EXPECT_TRUE(thread.start());
    EXPECT_EQ(thread.join(), 0);
    EXPECT_EQ(thread.join(), 0);
    EXPECT_EQ(runs, 1);
}

TEST(Threads, autoRunner)
{
    {
        AutoRunner nothing(AutoRunner::NOOP, AutoRunner::NOOP);
    }
    int entries = 0;
    int exits = 0;
    try {
        AutoRunner runner([&] { ++entries; }, [&] { ++exits; });
        EXPECT_EQ(entries, 1);
        throw std::runtime_error("leave the scope");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(exits, 1);
    try {
        AutoRunner failing([] { throw std::runtime_error("entry"); }, [&] { ++exits; });
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(exits, 1);
}

TEST(Time, toTimeInMillis)
{
    struct Case {
        int year, month, day, hour, minute, second;
        int64_t millis;
    };
    const std::vector<Case> cases = {
        {1970, 1, 1, 0, 0, 0, 0},
        {2000, 2, 29, 12, 0, 0, 951825600000},
        {1970, 1, 1, 24, 0, 0, 86400000},
        {1970, 1, 2, -1, 0, 0, 82800000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeInfo::toTimeInMillis(c.year, c.month, c.day, c.hour, c.minute, c.second), c.millis);
    EXPECT_THROW(TimeInfo::toTimeInMillis(2000, 13, 1, 0, 0, 0), boost::gregorian::bad_month);
    EXPECT_THROW(TimeInfo::toTimeInMillis(2000, 4, 31, 0, 0, 0), boost::gregorian::bad_day_of_month);
    EXPECT_THROW(TimeInfo::toTimeInMillis(1399, 1, 1, 0, 0, 0), boost::gregorian::bad_year);
}

TEST(Time, clocksAgree)
{
    EXPECT_EQ(TimeInfo::getInstance(), TimeInfo::getInstance());
    const int64_t before = getCurrentTimeMillis();
    const int64_t now = TimeInfo::getInstance()->getCurrentTimeInMillis();
    const int64_t after = getCurrentTimeMillis();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    const std::string text = PIMUtils::getCurrentTime();
    int year, month, day, hour, minute, second, length = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                          &length),
              6)
        << text;
    EXPECT_EQ(size_t(length), text.size());
    EXPECT_EQ(text.size(), 19u);
}

} // namespace
} // namespace tervane_test
