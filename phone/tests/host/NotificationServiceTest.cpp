// The long poll of the notification service over a real server: the wire
// format, which events a poll gets, its waits and their ends, and the
// replies to bad polls.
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

std::vector<EventRecord> pollOnce(RawClient& client, const std::string& device, std::optional<int64_t> lastId)
{
    EXPECT_TRUE(client.send(pollRequest(device, lastId)));
    const auto reply = client.readReply();
    EXPECT_TRUE(reply && reply->complete && reply->status == 200);
    if (!reply)
        return {};
    const auto records = parseEventRecords(reply->body);
    EXPECT_TRUE(records) << reply->body;
    return records ? *records : std::vector<EventRecord>{};
}

std::vector<std::string> contents(const std::vector<EventRecord>& records)
{
    std::vector<std::string> result;
    for (const EventRecord& record : records)
        result.push_back(record.content);
    return result;
}

std::vector<std::string> contentsOf(const std::string& body)
{
    const auto records = parseEventRecords(body);
    EXPECT_TRUE(records) << body;
    return records ? contents(*records) : std::vector<std::string>{};
}

// Until the log holds `count` lines with the fragment.
bool waitLogged(LogCapture& log, const std::string& fragment, int count)
{
    for (int i = 0; i < 2000; ++i) {
        int seen = 0;
        for (const auto& line : log.lines())
            seen += line.text.find(fragment) != std::string::npos;
        if (seen >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class NotificationServiceTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    TestServer server;
};

TEST(NotificationServiceFormat, recordsCarryIdTypeAndContentLength)
{
    std::string text;
    NotificationService::serializeEventToStringBuffer(1001, "sync-now", "", text);
    EXPECT_EQ(text, "1001:sync-now:0\n");
    NotificationService::serializeEventToStringBuffer(1002, "t", "ab\ncd", text);
    EXPECT_EQ(text, "1001:sync-now:0\n1002:t:5\nab\ncd");
}

TEST_F(NotificationServiceTest, pollsGetTheEventsAfterTheirIdOldestFirst)
{
    RawClient client(server.socketName());
    EXPECT_EQ(pollOnce(client, "desk", std::nullopt).front().type, "sys-max-evt-id");
    EXPECT_EQ(pollOnce(client, "desk", std::nullopt).front().id, 0);
    postServerEvent("a", "1");
    postServerEvent("b", "2");
    postServerEvent("c", "3");
    const auto all = pollOnce(client, "desk", 0);
    ASSERT_EQ(contents(all), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(all[1].id, all[0].id + 1);
    EXPECT_EQ(pollOnce(client, "desk", std::nullopt).front().id, all[2].id);
    EXPECT_EQ(contents(pollOnce(client, "desk", all[0].id)), (std::vector<std::string>{"2", "3"}));

    // An id that is no longer queued still gets the first newer event.
    postServerEvent("sync-now", "x");
    postServerEvent("sync-now", "y");
    const auto newest = pollOnce(client, "desk", all[2].id);
    ASSERT_EQ(contents(newest), std::vector<std::string>{"y"});
    EXPECT_EQ(newest[0].id, all[2].id + 2);
    EXPECT_EQ(contents(pollOnce(client, "desk", all[2].id + 1)), std::vector<std::string>{"y"});
    // "12abc" reads as 12.
    ASSERT_TRUE(client.send("GET /NotificationService/ HTTP/1.1\r\nX-Pavex-DeviceID: desk\r\n"
                            "X-Pavex-EventIDGreaterThan: 12abc\r\n\r\n"));
    const auto reply = client.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(contentsOf(reply->body), (std::vector<std::string>{"1", "2", "3", "y"}));
}

TEST_F(NotificationServiceTest, typesThatWouldBreakTheFormatAreRefused)
{
    LogCapture log;
    RawClient client(server.socketName());
    postServerEvent("first", "");
    const int64_t first = pollOnce(client, "desk", 0).front().id;
    for (const char* type : {"a:b", "a\nb", "a\r"})
        postServerEvent(type, "bad");
    EXPECT_TRUE(log.contains(4, "the event-type contains ':' or a line-break => ignore the event"));
    postServerEvent("", "");
    const auto records = pollOnce(client, "desk", first);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, first + 1);  // the refused ones used no id
    ASSERT_TRUE(client.send(pollRequest("desk", first)));
    const auto raw = client.readReply();
    EXPECT_EQ(raw->body, std::to_string(first + 1) + "::0\n");
}

TEST_F(NotificationServiceTest, aWaitingPollIsAnsweredByTheNextEvent)
{
    RawClient one(server.socketName());
    RawClient two(server.socketName());
    postServerEvent("a", "1");
    const int64_t last = pollOnce(one, "desk", 0).back().id;
    // Two polls of one device on two connections, both at the newest id.
    ASSERT_TRUE(one.send(pollRequest("desk", last)));
    ASSERT_TRUE(two.send(pollRequest("desk", last)));
    LogCapture log;
    postServerEvent("b", "2");
    for (RawClient* client : {&one, &two}) {
        const auto reply = client->readReply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->body, std::to_string(last + 1) + ":b:1\n2");
    }
}

TEST_F(NotificationServiceTest, aPollThatTimesOutIsRunAgainUntilEventsCome)
{
    ServiceTimings timings;
    timings.pollTimeoutMillis = 20;
    ServiceTimings::install(timings);
    LogCapture log;
    RawClient client(server.socketName());
    ASSERT_TRUE(client.send(pollRequest("desk", 0)));
    EXPECT_TRUE(waitLogged(log, "url: /NotificationService", 3));
    postServerEvent("late", "!");
    const auto reply = client.readReply();
    ServiceTimings::install({});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(contentsOf(reply->body), std::vector<std::string>{"!"});
}

TEST_F(NotificationServiceTest, aPollOfAClientThatWentAwayEndsAtOnce)
{
    ServiceTimings timings;
    timings.deviceIdleMillis = 0;
    timings.cleanupDelayMillis = 1;
    ServiceTimings::install(timings);
    LogCapture log;
    {
        RawClient client(server.socketName());
        ASSERT_TRUE(client.send(pollRequest("desk", 0)));
        ASSERT_TRUE(waitLogged(log, "url: /NotificationService", 1));
    }
    // The 58-second wait ends as the connection goes.
    EXPECT_TRUE(waitLogged(log, "OnRequesReceivied, finished", 1));
    // The device polls on as before.
    postServerEvent("a", "1");
    RawClient again(server.socketName());
    EXPECT_EQ(contents(pollOnce(again, "desk", 0)), std::vector<std::string>{"1"});
    ServiceTimings::install({});
}

TEST_F(NotificationServiceTest, aStopEndsTheWaitingPollsWithServerIsDown)
{
    RawClient client(server.socketName());
    ASSERT_TRUE(client.send(pollRequest("desk", 0)));
    server.dispatcher().stopDispatching();
    const auto reply = client.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_EQ(reply->headers.at("Connection"), "Close");
    EXPECT_EQ(reply->body, "server is down");
    postServerEvent("after", "stop");  // ignored: the service has stopped
}

TEST_F(NotificationServiceTest, badPollsGetAnErrorAndTheConnectionCloses)
{
    struct Case {
        std::string headers;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"", 400, "X-Pavex-DeviceID is absent"},
        {"X-Pavex-DeviceID: \r\n", 400, "X-Pavex-DeviceID is absent"},
        {"x-pavex-deviceid: desk\r\n", 400, "X-Pavex-DeviceID is absent"},
        {"X-Pavex-DeviceID: desk\r\nX-Pavex-EventIDGreaterThan: abc\r\n", 400,
         "The value of X-Pavex-EventIDGreaterThan is not a long integer."},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.headers);
        RawClient client(server.socketName());
        ASSERT_TRUE(client.send("GET /NotificationService HTTP/1.1\r\n" + entry.headers + "\r\n"));
        const auto reply = client.readReply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, entry.status);
        EXPECT_EQ(reply->body, entry.body);
        EXPECT_EQ(reply->headers.at("Content-Type"), "text/plain");
        EXPECT_EQ(reply->headers.at("Connection"), "Close");
        EXPECT_TRUE(client.readsEnd());
    }
}

TEST(NotificationServiceLifecycle, broadcastsBeforeTheStartAreIgnored)
{
    TestServer server;
    postServerEvent("early", "x");
    ASSERT_TRUE(server.start());
    RawClient client(server.socketName());
    EXPECT_EQ(pollOnce(client, "desk", std::nullopt).front().id, 0);
}

} // namespace
} // namespace tervane_test
