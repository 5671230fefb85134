// The built tervane-host on a temporary phone root, driven from outside as a
// desktop and the phone's platform would: requests on its socket, broadcasts
// through its control channel, signals.
#include "HostEvents.h"
#include "HostProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <unistd.h>

namespace tervane_test {
namespace {

std::string batteryStatusXml(const std::string& level, const std::string& status, const std::string& plugType)
{
    auto element = [](const std::string& name, const std::string& value) {
        return value.empty() ? "<" + name + "/>" : "<" + name + ">" + value + "</" + name + ">";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><BatteryStatus xmlns=\"urn:pavex:ruv:webservices\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
           + element("level", level) + element("status", status) + element("plugType", plugType) + "<age>AGE</age></BatteryStatus>";
}

TEST(HostProcess, batteryBroadcastsReachThePowerManagerService)
{
    HostProcess host;
    ASSERT_TRUE(host.start()) << host.log();
    struct Case {
        const char* command;
        const char* level;
        const char* status;
        const char* plugType;
    };
    const Case cases[] = {
        // Before any report: the state the host starts with, aged from then.
        {nullptr, "80%", "BatteryManager.BATTERY_STATUS_CHARGING", "BatteryManager.BATTERY_PLUGGED_AC"},
        {"battery level=57 scale=100 plugged=1", "57%", "BatteryManager.BATTERY_STATUS_UNKNOWN",
         "BatteryManager.BATTERY_PLUGGED_AC"},
        {"battery level=1 scale=3 status=2", "33%", "BatteryManager.BATTERY_STATUS_CHARGING", ""},
        {"battery level=50 scale=0 plugged=2 status=5", "50%", "BatteryManager.BATTERY_STATUS_FULL",
         "BatteryManager.BATTERY_PLUGGED_AC"},
    };
    RawClient client(host.socketName());
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.command ? entry.command : "at start");
        if (entry.command) {
            ASSERT_EQ(host.control(entry.command), "ok");
        }
        ASSERT_TRUE(client.send("GET /PowerManagerService/getBatteryStatus HTTP/1.1\r\n\r\n"));
        const auto reply = client.readReply();
        ASSERT_TRUE(reply && reply->complete);
        EXPECT_EQ(reply->status, 200);
        std::smatch age;
        ASSERT_TRUE(std::regex_search(reply->body, age, std::regex("<age>([0-9]+)</age>")));
        EXPECT_LT(std::stoll(age[1]), 60000);
        EXPECT_EQ(std::regex_replace(reply->body, std::regex("<age>[0-9]+</age>"), "<age>AGE</age>"),
                  batteryStatusXml(entry.level, entry.status, entry.plugType));
    }
    EXPECT_EQ(host.control("battery level=x"), "error battery takes level=N scale=N plugged=N status=N, not level=x");
    EXPECT_EQ(host.control("reboot"), "error unknown command: reboot");
}

// A control client that sends commands and never reads their answers
// holds up nobody: another client's command is still carried out and
// answered.
TEST(HostProcess, aControlClientThatNeverReadsHoldsUpNoOther)
{
    HostProcess host;
    ASSERT_TRUE(host.start()) << host.log();
    RawClient stuck(host.socketName() + ".control");
    ASSERT_TRUE(stuck.connected());
    // Each answer repeats its long unknown command: together they are more
    // than the client's socket takes.
    const std::string line = "no-such-command-" + std::string(4000, 'x') + "\n";
    for (int i = 0; i < 200; ++i) {
        if (::send(stuck.descriptor(), line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL) != ssize_t(line.size()))
            break;
    }
    EXPECT_EQ(host.control("battery level=57 scale=100 plugged=1 status=2"), "ok");
    EXPECT_EQ(host.control("reboot"), "error unknown command: reboot");
}

TEST(HostProcess, postedEventsComeBackThroughTheLongPoll)
{
    HostProcess host;
    ASSERT_TRUE(host.start()) << host.log();
    RawClient client(host.socketName());

    ASSERT_TRUE(client.send(pollRequest("desk", std::nullopt)));
    auto reply = client.readReply();
    ASSERT_TRUE(reply && reply->complete);
    EXPECT_EQ(reply->body, "0:sys-max-evt-id:0\n");
    EXPECT_EQ(reply->headers["Content-Type"], "text/xml; charset=utf-8");

    // The empty 200 says its length, so the same connection carries on.
    const std::string emptyOk = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    ASSERT_TRUE(client.send(triggerEventsRequest({{"contacts-changed", "hello"}, {"sync-now", ""}})));
    EXPECT_EQ(client.readSome(emptyOk.size()), emptyOk);
    ASSERT_TRUE(client.send(pollRequest("desk", 0)));
    reply = client.readReply();
    ASSERT_TRUE(reply && reply->complete);
    const auto records = parseEventRecords(reply->body);
    ASSERT_TRUE(records && records->size() == 2) << reply->body;
    const int64_t first = (*records)[0].id;
    EXPECT_EQ(reply->body, std::to_string(first) + ":contacts-changed:5\nhello" + std::to_string(first + 1)
                               + ":sync-now:0\n");
    EXPECT_EQ(reply->headers["Content-Length"], std::to_string(reply->body.size()));

    // The newest 100 stay: a 101st event pushes out the oldest.
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 1; i <= 101; ++i)
        many.emplace_back("count", std::to_string(i));
    ASSERT_TRUE(client.send(triggerEventsRequest(many)));
    EXPECT_EQ(client.readSome(emptyOk.size()), emptyOk);
    ASSERT_TRUE(client.send(pollRequest("desk", first + 1)));
    reply = client.readReply();
    ASSERT_TRUE(reply && reply->complete);
    const auto queued = parseEventRecords(reply->body);
    ASSERT_TRUE(queued);
    ASSERT_EQ(queued->size(), 100u);
    EXPECT_EQ(queued->front().content, "2");
    EXPECT_EQ(queued->front().id, first + 3);
    EXPECT_EQ(queued->back().content, "101");
}

// The end every way of stopping must reach: the stack in its final state,
// every thread gone, exit code 0.
void expectOrderlyEnd(HostProcess& host)
{
    const auto exitCode = host.waitExit();
    ASSERT_TRUE(exitCode) << "the host did not end";
    EXPECT_EQ(*exitCode, 0) << host.log();
    ASSERT_FALSE(host.outputLines().empty());
    EXPECT_EQ(host.outputLines().back(), "tervane-host: stopped");
    const std::string log = host.log();
    EXPECT_NE(log.find("server-dispatcher is stopped"), std::string::npos);
    EXPECT_NE(log.find("HTTPServer stopped on " + host.socketName() + " with the error-code: 0"), std::string::npos);
    EXPECT_NE(log.find("~BackgroundService"), std::string::npos);
    EXPECT_EQ(log.find("cannot be stopped completely"), std::string::npos);
}

TEST(HostProcess, batteryNotChargingStopsTheService)
{
    HostProcess host({"--log-level", "3"});  // the stop notes
    ASSERT_TRUE(host.start()) << host.log();
    ASSERT_EQ(host.control("battery level=20 status=3"), "ok");
    RawClient client(host.socketName());
    ASSERT_TRUE(client.send("GET / HTTP/1.1\r\n\r\n"));
    const auto reply = client.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    ASSERT_EQ(host.control("battery level=20 status=4"), "ok");
    expectOrderlyEnd(host);
}

TEST(HostProcess, aStopIntentOrASignalStopsTheService)
{
    struct Case {
        const char* name;
        int signal;  // 0: the control channel's stop intent
    };
    for (const Case& entry : {Case{"stop intent", 0}, Case{"SIGTERM", SIGTERM}, Case{"SIGINT", SIGINT}}) {
        SCOPED_TRACE(entry.name);
        HostProcess host({"--log-level", "3"});  // the stop notes
        ASSERT_TRUE(host.start()) << host.log();
        RawClient waiting(host.socketName());
        ASSERT_TRUE(waiting.send(pollRequest("desk", 0)));  // a long poll in progress
        if (entry.signal)
            host.sendSignal(entry.signal);
        else
            ASSERT_EQ(host.control("stop"), "ok");
        expectOrderlyEnd(host);
    }
}

TEST(HostProcess, theTcpBridgeReachesTheSocketFromLoopbackOnly)
{
    HostProcess host({"--tcp", "127.0.0.1:0"});
    ASSERT_TRUE(host.start()) << host.log();
    std::optional<std::string> port;
    for (const std::string& line : host.outputLines()) {
        if (line.rfind("tervane-host: bridge on 127.0.0.1:", 0) == 0)
            port = line.substr(std::strlen("tervane-host: bridge on 127.0.0.1:"));
    }
    ASSERT_TRUE(port);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(std::stoi(*port)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string request = "GET / HTTP/1.1\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
    std::string answer;
    char buffer[4096];
    for (ssize_t received; (received = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, size_t(received));
    ::close(fd);
    EXPECT_NE(answer.find("HTTP/1.1 200 OK"), std::string::npos);
    EXPECT_NE(answer.find("<h1>Hello RUV!</h1>"), std::string::npos);
}

TEST(HostProcess, refusesWhatItMustNotServe)
{
    struct Case {
        std::vector<std::string> arguments;
        bool foreignRoot;
        const char* says;
    };
    const Case cases[] = {
        {{"--tcp", "0.0.0.0:0"}, false, "the bridge listens on 127.0.0.1 only"},
        {{"--tcp", "localhost:8080"}, false, "the bridge listens on 127.0.0.1 only"},
        {{}, true, "is neither empty nor a phone root"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.says);
        HostProcess host(entry.arguments);
        if (entry.foreignRoot) {
            std::filesystem::create_directories(host.phoneRoot());
            std::ofstream(host.phoneRoot() + "/notes.txt") << "not a phone";
        }
        const auto exitCode = host.startAndWaitExit();
        ASSERT_TRUE(exitCode);
        EXPECT_EQ(*exitCode, 1);
        bool said = false;
        for (const std::string& line : host.outputLines())
            said = said || line.find(entry.says) != std::string::npos;
        EXPECT_TRUE(said);
    }
}

TEST(HostProcess, anEmptyPhoneRootGetsTheDefaultLayout)
{
    HostProcess host;
    ASSERT_TRUE(host.start()) << host.log();
    for (const char* part : {"zuza-phone-root", "system/build.prop", "data/property/persist.prop", "data/data",
                             "data/databases", "data/system/settings", "storage/emulated/0", "storage/sdcard1"})
        EXPECT_TRUE(std::filesystem::exists(host.phoneRoot() + "/" + part)) << part;
}

} // namespace
} // namespace tervane_test
