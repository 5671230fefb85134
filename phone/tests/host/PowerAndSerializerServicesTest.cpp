// The power manager service's battery texts and answer, and the serializer
// test service's event posting, over a real server.
#include "HostEvents.h"
#include "TestSupport.h"
#include "services/PowerManagerService.h"

#include <gtest/gtest.h>

#include <regex>
#include <zuza/core/Context.h>
#include <zuza/core/Demand.h>

namespace tervane_test {
namespace {

using com_pavex_ruv::PowerManagerService;

const std::regex ageElement("<age>(-?[0-9]+)</age>");

std::string withoutAge(const std::string& body)
{
    return std::regex_replace(body, ageElement, "<age/>");
}

long long ageOf(const std::string& body)
{
    std::smatch age;
    return std::regex_search(body, age, ageElement) ? std::stoll(age[1]) : -1;
}

TEST(PowerManagerService, batteryTexts)
{
    struct Level {
        int level;
        int scale;
        const char* text;
    };
    for (const Level& entry : {Level{57, 100, "57%"}, Level{1, 3, "33%"}, Level{150, 100, "150%"},
                               Level{57, 0, "57%"}, Level{57, -4, "57%"}, Level{2147483647, 1000, "214748364%"}})
        EXPECT_EQ(PowerManagerService::levelText(entry.level, entry.scale), entry.text) << entry.level << "/" << entry.scale;
    const std::vector<std::pair<int, std::string>> statuses = {
        {1, "BatteryManager.BATTERY_STATUS_UNKNOWN"},     {2, "BatteryManager.BATTERY_STATUS_CHARGING"},
        {3, "BatteryManager.BATTERY_STATUS_DISCHARGING"}, {4, "BatteryManager.BATTERY_STATUS_NOT_CHARGING"},
        {5, "BatteryManager.BATTERY_STATUS_FULL"},        {6, "BatteryManager.BATTERY_STATUS_UNKNOWN"}};
    for (const auto& [status, text] : statuses)
        EXPECT_EQ(PowerManagerService::statusText(status), text);
    EXPECT_STREQ(PowerManagerService::plugTypeText(1), "BatteryManager.BATTERY_PLUGGED_AC");
    EXPECT_STREQ(PowerManagerService::plugTypeText(2), "BatteryManager.BATTERY_PLUGGED_AC");
    EXPECT_STREQ(PowerManagerService::plugTypeText(-1), "");
}

class ServicesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }
    HttpReply get(RawClient& client, const std::string& target)
    {
        EXPECT_TRUE(client.send("GET " + target + " HTTP/1.1\r\n\r\n"));
        const auto reply = client.readReply();
        EXPECT_TRUE(reply && reply->complete);
        return reply ? *reply : HttpReply{};
    }

    TestServer server;
};

TEST_F(ServicesTest, theBatteryStatusTellsTheLastBroadcastAndItsAge)
{
    RawClient client(server.socketName());
    const std::string prefix = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><BatteryStatus xmlns=\"urn:pavex:ruv:webservices\" "
                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
    HttpReply reply = get(client, "/PowerManagerService/getBatteryStatus");
    EXPECT_EQ(reply.headers["Transfer-Encoding"], "chunked");
    EXPECT_EQ(withoutAge(reply.body), prefix + "<level/><status/><plugType/><age/></BatteryStatus>");
    EXPECT_GT(ageOf(reply.body), 1400000000000LL);  // the current time plus one, before any report

    zuza::core::Demand battery(zuza::core::Demand::ACTION_BATTERY_CHANGED);
    battery.putIntExtra("level", 150);
    battery.putIntExtra("status", 4);
    zuza::core::Context().sendBroadcast(battery);
    reply = get(client, "/PowerManagerService/getBatteryStatus");
    EXPECT_EQ(withoutAge(reply.body), prefix + "<level>150%</level><status>BatteryManager.BATTERY_STATUS_NOT_CHARGING"
                                               "</status><plugType/><age/></BatteryStatus>");
    EXPECT_LT(ageOf(reply.body), 60000);

    reply = get(client, "/PowerManagerService/rebootloader");
    EXPECT_EQ(reply.status, 404);
    EXPECT_EQ(reply.headers["Content-Type"], "text/plain");
    EXPECT_EQ(reply.body, "The service-method cannot be located!");
}

TEST_F(ServicesTest, triggerEventsPostsEachEventInBodyOrder)
{
    RawClient client(server.socketName());
    const std::string emptyOk = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    struct Case {
        std::string body;
        std::string events;  // what a poll from id 0 then returns
    };
    const std::string open = "<DummyEvents xmlns=\"urn:pavex:ruv:webservices\">";
    const Case cases[] = {
        {open + "</DummyEvents>", ""},
        {open + "<DummyEvent><EventType>a</EventType><EventBody>x</EventBody></DummyEvent>"
                "<DummyEvent><EventType>b</EventType></DummyEvent></DummyEvents>",
         "a:x,:"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.body);
        ASSERT_TRUE(client.send("POST /SerializerTestService/triggerEvents HTTP/1.1\r\nContent-Length: "
                                + std::to_string(entry.body.size()) + "\r\n\r\n" + entry.body));
        EXPECT_EQ(client.readSome(emptyOk.size()), emptyOk);
    }
    ASSERT_TRUE(client.send(pollRequest("desk", 0)));
    const auto reply = client.readReply();
    ASSERT_TRUE(reply);
    const auto records = parseEventRecords(reply->body);
    ASSERT_TRUE(records) << reply->body;
    std::string events;
    for (const EventRecord& record : *records)
        events += (events.empty() ? "" : ",") + record.type + ":" + record.content;
    EXPECT_EQ(events, "a:x,:");

    ASSERT_TRUE(client.send("POST /SerializerTestService/triggerEvents HTTP/1.1\r\nContent-Length: 7\r\n\r\nnot xml"));
    const auto refused = client.readReply();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(refused->headers.at("Content-Type"), "text/plain");
    EXPECT_EQ(refused->headers.at("Content-Length"), "16");
    EXPECT_EQ(refused->body, "Invalid XML body");
}

} // namespace
} // namespace tervane_test
