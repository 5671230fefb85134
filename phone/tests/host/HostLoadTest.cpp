// Many desktops' long polls at once against a real host: every posted event
// reaches every poller exactly once, and the host gives its memory back
// afterwards. Bounded in count and time; smaller under a sanitizer, where
// memory figures say nothing either.
#include "HostEvents.h"
#include "HostProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tervane_test {
namespace {

#ifdef ORBILO_SANITIZED_BUILD
constexpr int kPollers = 20;
constexpr int kEvents = 200;
constexpr int kWarmUpEvents = 50;
constexpr bool kMeasureMemory = false;
#else
constexpr int kPollers = 200;
constexpr int kEvents = 2000;
constexpr int kWarmUpEvents = 500;
constexpr bool kMeasureMemory = true;
#endif
// Fewer than the 100 events the service keeps, so no poller can fall behind
// the queue between two of its polls.
constexpr int kBatch = 50;

// The pollers of one round and what each has seen.
class PollRound {
public:
    PollRound(const std::string& socketName, int firstEvent, int lastEvent)
        : socketName(socketName), firstEvent(firstEvent), lastEvent(lastEvent)
    {
    }

    void start()
    {
        for (int i = 0; i < kPollers; ++i)
            threads.emplace_back([this, i] { poll(i); });
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return ready + failed == kPollers; });
    }
    // Waits until every poller has seen every event up to `event`.
    bool waitSeen(int event)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, HostProcess::patience(), [&] {
            return failed > 0 || std::all_of(seen.begin(), seen.end(), [&](int count) { return count >= event; });
        }) && failed == 0;
    }
    void finish()
    {
        for (std::thread& thread : threads)
            thread.join();
    }
    int failures()
    {
        std::lock_guard lock(mutex);
        return failed;
    }
    std::string firstFailure()
    {
        std::lock_guard lock(mutex);
        return failure;
    }

private:
    void fail(const std::string& why)
    {
        std::lock_guard lock(mutex);
        if (failed++ == 0)
            failure = why;
        changed.notify_all();
    }

    // One desktop: the current id first, then polls until the last event;
    // the contents must come as firstEvent, firstEvent + 1, ... once each.
    void poll(int index)
    {
        const std::string device = "load-" + std::to_string(index);
        RawClient client(socketName);
        if (!client.send(pollRequest(device, std::nullopt)))
            return fail(device + ": no connection");
        auto reply = client.readReply();
        auto records = reply ? parseEventRecords(reply->body) : std::nullopt;
        if (!records || records->size() != 1)
            return fail(device + ": no id reply");
        int64_t lastId = records->front().id;
        {
            std::lock_guard lock(mutex);
            ++ready;
            changed.notify_all();
        }
        int expected = firstEvent;
        while (expected <= lastEvent) {
            if (!client.send(pollRequest(device, lastId)))
                return fail(device + ": connection lost");
            reply = client.readReply();
            records = reply && reply->status == 200 ? parseEventRecords(reply->body) : std::nullopt;
            if (!records || records->empty())
                return fail(device + ": bad event reply");
            for (const EventRecord& record : *records) {
                if (record.content != std::to_string(expected) || record.id <= lastId)
                    return fail(device + ": expected event " + std::to_string(expected) + ", got " + record.content);
                lastId = record.id;
                ++expected;
            }
            std::lock_guard lock(mutex);
            seen[size_t(index)] = expected - 1;
            changed.notify_all();
        }
    }

    std::string socketName;
    int firstEvent;
    int lastEvent;
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> seen = std::vector<int>(kPollers, 0);
    int ready = 0;
    int failed = 0;
    std::string failure;
};

// Posts events first..last in batches, each batch once every poller has the
// one before.
void postEvents(const std::string& socketName, PollRound& round, int first, int last)
{
    RawClient poster(socketName);
    for (int batchStart = first; batchStart <= last; batchStart += kBatch) {
        std::vector<std::pair<std::string, std::string>> batch;
        for (int event = batchStart; event < batchStart + kBatch && event <= last; ++event)
            batch.emplace_back("load", std::to_string(event));
        ASSERT_TRUE(poster.send(triggerEventsRequest(batch)));
        const auto reply = poster.readReply();
        ASSERT_TRUE(reply && reply->status == 200);
        ASSERT_TRUE(round.waitSeen(batchStart + int(batch.size()) - 1)) << round.firstFailure();
    }
}

// Waits until the host has joined every connection's thread.
bool waitThreads(const HostProcess& host, int count)
{
    const auto deadline = std::chrono::steady_clock::now() + HostProcess::patience();
    while (host.threadCount() > count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(HostLoad, everyPollerGetsEveryEventOnceAndTheMemoryReturns)
{
    HostProcess host;
    // One allocator arena: with one per thread, what the figures show is
    // which arenas the last requests happened to use.
    host.addEnvironment("MALLOC_ARENA_MAX=1");
    ASSERT_TRUE(host.start()) << host.log();
    const int idleThreads = host.threadCount();

    // A first, shorter round grows the host's thread-stack cache and
    // allocator arenas to what serving this many clients takes; that is its
    // idle size.
    {
        PollRound warmUp(host.socketName(), 1, kWarmUpEvents);
        warmUp.start();
        postEvents(host.socketName(), warmUp, 1, kWarmUpEvents);
        warmUp.finish();
        ASSERT_EQ(warmUp.failures(), 0) << warmUp.firstFailure();
    }
    ASSERT_TRUE(waitThreads(host, idleThreads));
    const long idleKilobytes = host.residentKilobytes();

    PollRound round(host.socketName(), kWarmUpEvents + 1, kWarmUpEvents + kEvents);
    round.start();
    ASSERT_EQ(round.failures(), 0) << round.firstFailure();
    postEvents(host.socketName(), round, kWarmUpEvents + 1, kWarmUpEvents + kEvents);
    round.finish();
    EXPECT_EQ(round.failures(), 0) << round.firstFailure();

    ASSERT_TRUE(waitThreads(host, idleThreads));
    const long afterKilobytes = host.residentKilobytes();
    if (kMeasureMemory) {
        // Room for the allocator's slack after a busier round than the
        // warm-up (about 2 MB here), small beside what a leak of even a
        // hundred bytes per request (some 40000 of them) would leave.
        EXPECT_LT(afterKilobytes, idleKilobytes + 6144)
            << "idle " << idleKilobytes << " kB, after the load " << afterKilobytes << " kB";
    }
    RecordProperty("idle_kB", std::to_string(idleKilobytes));
    RecordProperty("after_kB", std::to_string(afterKilobytes));

    // An orderly end; under AddressSanitizer the host also reports leaks then.
    ASSERT_EQ(host.control("stop"), "ok");
    const auto exitCode = host.waitExit();
    ASSERT_TRUE(exitCode);
    EXPECT_EQ(*exitCode, 0) << host.log();
}

} // namespace
} // namespace tervane_test
