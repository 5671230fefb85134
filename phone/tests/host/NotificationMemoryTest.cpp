// What the notification service holds stays bounded whatever its clients
// do: the devices of a client that keeps its connection and polls under ever
// new ids, and the events a poll reply carries.
#include "HostEvents.h"
#include "ServiceTimings.h"
#include "TestSupport.h"
#include "services/NotificationService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <zuza/core/Context.h>
#include <zuza/core/Demand.h>

namespace tervane_test {
namespace {

using com_pavex_ruv::NotificationService;
using com_pavex_ruv::ServiceTimings;

class NotificationMemory : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    void TearDown() override { ServiceTimings::install({}); }

    NotificationService& service()
    {
        return dynamic_cast<NotificationService&>(*server.dispatcher().getService("NotificationService"));
    }

    std::vector<EventRecord> poll(RawClient& client, const std::string& device, std::optional<int64_t> lastId)
    {
        EXPECT_TRUE(client.send(pollRequest(device, lastId)));
        const auto reply = client.readReply();
        EXPECT_TRUE(reply && reply->complete && reply->status == 200);
        const auto records = reply ? parseEventRecords(reply->body) : std::nullopt;
        return records ? *records : std::vector<EventRecord>{};
    }

    // Polls once for each of `count` new device ids on one kept connection.
    void pollAsNewDevices(RawClient& client, int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(1u, poll(client, "device-" + std::to_string(i), std::nullopt).size());
    }

    // Until the service remembers exactly that many devices.
    bool waitKnownDevices(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (service().getKnownDeviceCount() != count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    TestServer server;
};

TEST_F(NotificationMemory, theDevicesOfAClientThatKeepsItsConnectionAreForgottenOnceIdle)
{
    ServiceTimings timings;
    timings.deviceIdleMillis = 0;
    timings.cleanupDelayMillis = 1;
    ServiceTimings::install(timings);
    RawClient client(server.socketName());
    pollAsNewDevices(client, 50);
    EXPECT_TRUE(waitKnownDevices(0));
    // The connection and its polls carry on.
    postServerEvent("a", "1");
    ASSERT_EQ(1u, poll(client, "device-0", 0).size());
}

TEST_F(NotificationMemory, idleDevicesBeyondTheLimitAreForgottenBeforeTheirTime)
{
    // However slow the polls, none of the devices is idle long enough for the timer.
    ServiceTimings timings;
    timings.deviceIdleMillis = 3600000;
    ServiceTimings::install(timings);
    RawClient client(server.socketName());
    pollAsNewDevices(client, int(NotificationService::MAX_IDLE_DEVICES) + 40);
    // The last poll ends just after its reply has gone out.
    EXPECT_TRUE(waitKnownDevices(NotificationService::MAX_IDLE_DEVICES));
}

TEST_F(NotificationMemory, theQueueKeepsTheNewestEventsThatFitItsBytes)
{
    RawClient client(server.socketName());
    const std::string piece(100 * 1024, 'x');
    for (int i = 0; i < 30; ++i)
        postServerEvent("big", std::to_string(i) + piece);
    const auto records = poll(client, "desk", 0);
    ASSERT_FALSE(records.empty());
    size_t bytes = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        bytes += records[i].type.size() + records[i].content.size();
        if (i > 0) {
            EXPECT_EQ(records[i - 1].id + 1, records[i].id);
        }
    }
    EXPECT_LE(bytes, NotificationService::MAX_QUEUED_EVENT_BYTES);
    EXPECT_GT(bytes, NotificationService::MAX_QUEUED_EVENT_BYTES - piece.size() - 100);
    EXPECT_EQ("29" + piece, records.back().content);

    // An event larger than the whole queue is refused and uses no id.
    LogCapture log;
    postServerEvent("huge", std::string(NotificationService::MAX_QUEUED_EVENT_BYTES, 'y'));
    EXPECT_TRUE(log.contains(4, "the event is larger than"));
    EXPECT_EQ(records.back().id, poll(client, "desk", std::nullopt).front().id);
}

} // namespace
} // namespace tervane_test
