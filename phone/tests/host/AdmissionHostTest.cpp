// Who gets a place at tervane-host, and what it answers when places or
// descriptors are scarce: with the 1024 open files a phone allows, the cap
// follows the limit (and one it cannot carry is refused), clients that stop
// reading never make it answer wrongly, idle clients of the bridge give up
// their places as those of the socket do, and clients beyond the cap are
// served in turn, long polls and kept connections included.
#include "HostEvents.h"
#include "HostProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <memory>
#include <poll.h>
#include <regex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <string>
#include <thread>
#include <vector>

namespace tervane_test {
namespace {

using namespace std::chrono_literals;

constexpr unsigned long kPhoneOpenFiles = 1024;

// The cap the host says it took for its limit; 0 when it said none.
size_t capSaid(const HostProcess& host)
{
    std::smatch found;
    const std::string log = host.log();
    if (!std::regex_search(log, found, std::regex("the cap is ([0-9]+)")))
        return 0;
    return size_t(std::stoul(found[1]));
}

std::unique_ptr<RawClient> connect(const HostProcess& host, bool bridged)
{
    return bridged ? std::make_unique<RawClient>(host.bridgePort()) : std::make_unique<RawClient>(host.socketName());
}

// One request on a new connection, and its reply (empty when none came).
HttpReply ask(const HostProcess& host, bool bridged, const std::string& target)
{
    const auto client = connect(host, bridged);
    if (!client->connected() || !client->send("GET " + target + " HTTP/1.1\r\n\r\n"))
        return HttpReply{};
    const std::optional<HttpReply> reply = client->readReply();
    return reply ? *reply : HttpReply{};
}

TEST(Admission, aCapTheLimitCannotCarryIsRefusedAndTheDefaultFollowsTheLimit)
{
    HostProcess tooMany({"--tcp", "127.0.0.1:0", "--max-connections", "1000"});
    tooMany.limitOpenFiles(kPhoneOpenFiles);
    EXPECT_EQ(tooMany.startAndWaitExit(), 2);
    bool said = false;
    for (const std::string& line : tooMany.outputLines())
        said = said || (line.find("--max-connections 1000 needs") != std::string::npos
                        && line.find("the limit is 1024") != std::string::npos);
    EXPECT_TRUE(said) << tooMany.log();

    HostProcess bridged({"--tcp", "127.0.0.1:0"});
    bridged.limitOpenFiles(kPhoneOpenFiles);
    ASSERT_TRUE(bridged.start()) << bridged.log();
    HostProcess socketOnly;
    socketOnly.limitOpenFiles(kPhoneOpenFiles);
    ASSERT_TRUE(socketOnly.start()) << socketOnly.log();
    // A client of the bridge is handed over to the service with its own
    // socket: it costs what a client of the socket does.
    EXPECT_GT(capSaid(bridged), 50u);
    EXPECT_LT(capSaid(bridged), 256u);
    EXPECT_EQ(capSaid(socketOnly), capSaid(bridged));
}

// A limit of open files too low for a single client, with no cap asked
// for, is refused as a cap the limit cannot carry, and what is short is the
// limit, not a cap nobody gave.
TEST(Admission, aLimitThatCarriesNoClientIsRefusedWithoutNamingACap)
{
    for (const unsigned long limit : {64ul, 96ul}) {
        SCOPED_TRACE(limit);
        HostProcess host({"--tcp", "127.0.0.1:0"});
        host.limitOpenFiles(limit);
        EXPECT_EQ(host.startAndWaitExit(), 2);
        bool said = false;
        for (const std::string& line : host.outputLines()) {
            EXPECT_EQ(line.find("--max-connections"), std::string::npos) << line;
            said = said || (line.find("the limit is " + std::to_string(limit)) != std::string::npos
                            && line.find("carries no client") != std::string::npos);
        }
        EXPECT_TRUE(said) << host.log();
    }
}

// More clients than places start a large read and stop reading, through the
// bridge, as the bad-input run did. Whatever else is asked meanwhile, over
// the socket and through the bridge, is answered rightly or with 503 and
// Retry-After: never "not found", an empty listing or "does not exist".
TEST(Admission, clientsThatStopReadingNeverMakeTheHostAnswerWrongly)
{
    // A reply on its way keeps its place: a client that takes no byte of it
    // gives the place up only once the write limit (3 s here) has passed.
    HostProcess host({"--tcp", "127.0.0.1:0", "--time-limits", "2000,120000,3000"});
    host.limitOpenFiles(kPhoneOpenFiles);
    ASSERT_TRUE(host.start()) << host.log();
    const size_t cap = capSaid(host);
    ASSERT_GT(cap, 0u);
    const std::string storage = host.phoneRoot() + "/storage/emulated/0";
    {
        std::ofstream big(storage + "/big.bin", std::ios::binary);
        big << std::string(16 << 20, 'b');
    }
    std::ofstream(storage + "/existing.txt") << "present";
    std::filesystem::create_directories(storage + "/five");
    for (int i = 0; i < 5; ++i)
        std::ofstream(storage + "/five/file" + std::to_string(i) + ".txt") << i;

    std::vector<std::unique_ptr<RawClient>> stalled;
    for (size_t i = 0; i < cap + 20; ++i) {
        stalled.push_back(connect(host, true));
        ASSERT_TRUE(stalled.back()->connected());
        stalled.back()->send("GET /FileService/read?path=/sdcard/big.bin HTTP/1.1\r\n\r\n");
    }

    size_t answered = 0;
    size_t busy = 0;
    const auto judge = [&](const HttpReply& reply, const std::function<bool(const HttpReply&)>& right) {
        ASSERT_NE(reply.status, 0) << "no reply";
        if (reply.status == 503) {
            ++busy;
            EXPECT_EQ(reply.headers.count("Retry-After"), 1u);
            return;
        }
        ++answered;
        EXPECT_EQ(reply.status, 200);
        EXPECT_TRUE(right(reply)) << reply.body;
    };
    for (const bool bridged : {false, true}) {
        SCOPED_TRACE(bridged ? "bridge" : "socket");
        for (int i = 0; i < 100; ++i)
            judge(ask(host, bridged, "/FileService/read?path=/sdcard/existing.txt"),
                  [](const HttpReply& reply) { return reply.body == "present"; });
        for (const char* method : {"listFiles", "listDirectory"}) {
            judge(ask(host, bridged, std::string("/FileService/") + method + "?path=/sdcard/five"),
                  [](const HttpReply& reply) {
                      size_t files = 0;
                      for (size_t at = reply.body.find(".txt<"); at != std::string::npos;
                           at = reply.body.find(".txt<", at + 1))
                          ++files;
                      return files == 5;
                  });
        }
        judge(ask(host, bridged, "/FileService/getFileInfo?path=/sdcard/existing.txt"),
              [](const HttpReply& reply) { return reply.body.find("<isExists>true</isExists>") != std::string::npos; });
    }
    EXPECT_GT(answered, 0u);
    std::cout << answered << " answered, " << busy << " told to try again\n";
    // The host never ran out: it had no shortage to report.
    EXPECT_EQ(host.log().find("no descriptor"), std::string::npos) << host.log().substr(0, 4000);
}

// With no descriptor left to the host at all (its limit lowered under kept
// connections that are already served), a file call that must open its file
// or folder is told to try again, never that the file is missing or the
// folder empty; with the limit back, the same connection gets the file.
// Over the socket and through the bridge (whose client is the service's own
// once handed over).
TEST(Admission, aCallWithNoDescriptorFreeIsToldToTryAgain)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's own checks need free descriptors";
#endif
    HostProcess host({"--tcp", "127.0.0.1:0"});
    ASSERT_TRUE(host.start()) << host.log();
    const std::string storage = host.phoneRoot() + "/storage/emulated/0";
    std::ofstream(storage + "/existing.txt") << "present";
    std::filesystem::create_directories(storage + "/five");
    for (int i = 0; i < 5; ++i)
        std::ofstream(storage + "/five/file" + std::to_string(i) + ".txt") << i;
    std::vector<std::unique_ptr<RawClient>> clients;
    for (const bool bridged : {false, true}) {
        clients.push_back(connect(host, bridged));
        ASSERT_TRUE(clients.back()->connected());
        ASSERT_TRUE(clients.back()->send("GET / HTTP/1.1\r\n\r\n"));
        const auto reply = clients.back()->readReply();
        ASSERT_TRUE(reply && reply->status == 200) << host.log().substr(0, 4000);
    }
    struct Call {
        const char* target;
        const char* rightBody;
    };
    const Call calls[] = {
        {"/FileService/read?path=/sdcard/existing.txt", "present"},
        {"/FileService/listFiles?path=/sdcard/five", "file4.txt<"},
        {"/FileService/listDirectory?path=/sdcard/five", "file4.txt<"},
    };
    rlimit before{};
    ASSERT_EQ(::prlimit(host.pid(), RLIMIT_NOFILE, nullptr, &before), 0);
    // The standard three stay open in the host; a limit of 3 leaves it no
    // descriptor to make (a limit of 0 would make some calls fail otherwise).
    for (int standard = 0; standard < 3; ++standard)
        ASSERT_TRUE(std::filesystem::exists("/proc/" + std::to_string(host.pid()) + "/fd/" + std::to_string(standard)));
    const rlimit none{3, before.rlim_max};
    ASSERT_EQ(::prlimit(host.pid(), RLIMIT_NOFILE, &none, nullptr), 0);
    for (size_t i = 0; i < clients.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "socket" : "bridge");
        for (const Call& call : calls) {
            SCOPED_TRACE(call.target);
            ASSERT_TRUE(clients[i]->send(std::string("GET ") + call.target + " HTTP/1.1\r\n\r\n"));
            const auto reply = clients[i]->readReply();
            ASSERT_TRUE(reply) << host.log().substr(0, 4000);
            EXPECT_EQ(reply->status, 503) << reply->body;
            EXPECT_EQ(reply->headers.count("Retry-After"), 1u);
        }
    }
    ASSERT_EQ(::prlimit(host.pid(), RLIMIT_NOFILE, &before, nullptr), 0);
    for (size_t i = 0; i < clients.size(); ++i) {
        SCOPED_TRACE(i == 0 ? "socket" : "bridge");
        for (const Call& call : calls) {
            SCOPED_TRACE(call.target);
            ASSERT_TRUE(clients[i]->send(std::string("GET ") + call.target + " HTTP/1.1\r\n\r\n"));
            const auto reply = clients[i]->readReply();
            ASSERT_TRUE(reply) << host.log().substr(0, 4000);
            EXPECT_EQ(reply->status, 200);
            EXPECT_NE(reply->body.find(call.rightBody), std::string::npos) << reply->body;
        }
    }
}

// Idle clients of the bridge (no byte sent) fill every place and more: a
// new client, through the bridge or over the socket, still gets its reply
// once the idle ones have waited their eighth of the head limit.
TEST(Admission, idleClientsOfTheBridgeGiveUpTheirPlaces)
{
    HostProcess host({"--tcp", "127.0.0.1:0", "--max-connections", "16", "--time-limits", "2000,120000,120000"});
    host.limitOpenFiles(kPhoneOpenFiles);
    ASSERT_TRUE(host.start()) << host.log();
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 40; ++i) {
        idle.push_back(connect(host, true));
        ASSERT_TRUE(idle.back()->connected());
    }
    for (const bool bridged : {true, false, true}) {
        SCOPED_TRACE(bridged ? "bridge" : "socket");
        EXPECT_EQ(ask(host, bridged, "/").status, 200) << host.log().substr(0, 4000);
    }
}

// As many kept connections as places, with nobody waiting for one: each is
// kept after every reply (none says "Connection: close") and none is ended
// for a newcomer that is not there, through the bridge and over the socket.
TEST(Admission, aFullTableWithNobodyWaitingKeepsItsConnections)
{
    constexpr int kPlaces = 3;
    for (const bool bridged : {false, true}) {
        SCOPED_TRACE(bridged ? "bridge" : "socket");
        // A host of its own: the other transport's clients are not in it.
        HostProcess host({"--tcp", "127.0.0.1:0", "--max-connections", std::to_string(kPlaces)});
        ASSERT_TRUE(host.start()) << host.log();
        std::vector<std::unique_ptr<RawClient>> kept;
        for (int i = 0; i < kPlaces; ++i) {
            kept.push_back(connect(host, bridged));
            ASSERT_TRUE(kept.back()->connected());
        }
        for (int round = 0; round < 3; ++round) {
            for (size_t i = 0; i < kept.size(); ++i) {
                SCOPED_TRACE("client " + std::to_string(i) + ", round " + std::to_string(round));
                ASSERT_TRUE(kept[i]->send("GET / HTTP/1.1\r\n\r\n"));
                const auto reply = kept[i]->readReply();
                ASSERT_TRUE(reply) << host.log().substr(0, 6000);
                EXPECT_EQ(reply->status, 200);
                EXPECT_EQ(reply->headers.count("Connection"), 0u) << host.log().substr(0, 6000);
            }
        }
    }
}

// Every place holds a long poll: a newcomer is served once a poll has ended
// early (with the newest id, its connection closed), over the socket and
// through the bridge. Which poll ends is the one that has waited longest of
// those the service holds; a poll the client sent may not have reached it
// yet, so the test asks only that the polls that ended ended so.
TEST(Admission, longPollsMakeRoomForClientsThatWait)
{
    HostProcess host({"--tcp", "127.0.0.1:0", "--max-connections", "4"});
    ASSERT_TRUE(host.start()) << host.log();
    std::vector<std::unique_ptr<RawClient>> polls;
    for (int i = 0; i < 4; ++i) {
        polls.push_back(connect(host, i % 2 == 1));
        ASSERT_TRUE(polls.back()->connected());
        ASSERT_TRUE(polls.back()->send(pollRequest("desk-" + std::to_string(i), std::nullopt)));
        // Answered at once with the newest id; the next poll waits.
        const auto first = polls.back()->readReply();
        ASSERT_TRUE(first) << i << "\n" << host.log().substr(0, 6000);
        EXPECT_EQ(first->headers.count("Connection"), 0u) << i;
        const auto records = parseEventRecords(first->body);
        ASSERT_TRUE(records && records->size() == 1);
        ASSERT_TRUE(polls.back()->send(pollRequest("desk-" + std::to_string(i), records->front().id)))
            << i << "\n" << host.log().substr(0, 6000);
    }
    for (const bool bridged : {false, true}) {
        SCOPED_TRACE(bridged ? "bridge" : "socket");
        EXPECT_EQ(ask(host, bridged, "/").status, 200) << host.log().substr(0, 4000);
    }
    // A poll gave its place up for the newcomers (each newcomer left its
    // own for the next, or a second poll ended): it ended with the newest
    // id, and its connection closed.
    std::vector<pollfd> replies;
    for (const auto& poll : polls)
        replies.push_back({poll->descriptor(), POLLIN, 0});
    const auto patience = std::chrono::duration_cast<std::chrono::milliseconds>(HostProcess::patience());
    ASSERT_GT(::poll(replies.data(), replies.size(), int(patience.count())), 0) << host.log().substr(0, 6000);
    size_t ended = 0;
    for (size_t i = 0; i < polls.size(); ++i) {
        if (!(replies[i].revents & (POLLIN | POLLHUP)))
            continue;
        SCOPED_TRACE("poll " + std::to_string(i));
        ++ended;
        const auto reply = polls[i]->readReply();
        ASSERT_TRUE(reply) << host.log().substr(0, 6000);
        EXPECT_EQ(reply->headers.count("Connection") ? reply->headers.at("Connection") : "", "close");
        const auto records = parseEventRecords(reply->body);
        ASSERT_TRUE(records && records->size() == 1);
        EXPECT_EQ(records->front().type, "sys-max-evt-id");
        EXPECT_TRUE(polls[i]->readsEnd());
    }
    EXPECT_GE(ended, 1u);
}

// Four times as many kept-alive clients as places, each asking again as
// soon as it has its reply: every one of them is answered, through the
// bridge and over the socket alike.
TEST(Admission, keptConnectionsBeyondTheCapAreServedInTurn)
{
    HostProcess host({"--tcp", "127.0.0.1:0", "--max-connections", "8"});
    ASSERT_TRUE(host.start()) << host.log();
    constexpr int kClients = 32;
    std::vector<std::thread> clients;
    std::vector<int> answers(kClients, 0);
    std::atomic<int> everyoneAnswered{0};
    const auto giveUp = std::chrono::steady_clock::now() + HostProcess::patience();
    for (int index = 0; index < kClients; ++index) {
        clients.emplace_back([&, index] {
            const bool bridged = index % 2 == 1;
            std::unique_ptr<RawClient> client;
            // Until every client has been answered, each keeps asking.
            while (everyoneAnswered < kClients && std::chrono::steady_clock::now() < giveUp) {
                if (!client || !client->connected())
                    client = connect(host, bridged);
                if (!client->send("GET / HTTP/1.1\r\n\r\n")) {
                    client.reset();
                    continue;
                }
                const auto reply = client->readReply();
                if (!reply) {
                    client.reset();
                    continue;
                }
                if (reply->status == 200 && answers[size_t(index)]++ == 0)
                    ++everyoneAnswered;
                if (reply->headers.count("Connection") && reply->headers.at("Connection") == "close")
                    client.reset();
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    for (int index = 0; index < kClients; ++index)
        EXPECT_GT(answers[size_t(index)], 0) << index;
}

// More readers than places each pause in the middle of a large download
// (whose head, with its full length, has come) while newcomers wait for a
// place: no download is cut short to make room for them, and every
// newcomer is answered once a download has ended. Over the socket and
// through the bridge.
TEST(Admission, repliesOnTheirWayAreNeverCutForNewcomers)
{
    constexpr int kPlaces = 12;
    constexpr int kNewcomers = 10;
    constexpr size_t kFileBytes = 4 << 20;
    for (const bool bridged : {false, true}) {
        SCOPED_TRACE(bridged ? "bridge" : "socket");
        // An eighth of this head limit (250 ms) is far shorter than a pause.
        HostProcess host({"--tcp", "127.0.0.1:0", "--max-connections", std::to_string(kPlaces), "--time-limits",
                          "2000,120000,120000"});
        ASSERT_TRUE(host.start()) << host.log();
        {
            std::ofstream big(host.phoneRoot() + "/storage/emulated/0/big.bin", std::ios::binary);
            big << std::string(kFileBytes, 'b');
        }
        std::vector<std::unique_ptr<RawClient>> readers;
        for (int i = 0; i < kPlaces; ++i) {
            readers.push_back(connect(host, bridged));
            ASSERT_TRUE(readers.back()->connected());
            ASSERT_TRUE(readers.back()->send("GET /FileService/read?path=/sdcard/big.bin HTTP/1.1\r\n\r\n"));
            // The reply is on its way once its first bytes are there.
            pollfd firstBytes{readers.back()->descriptor(), POLLIN, 0};
            ASSERT_EQ(::poll(&firstBytes, 1, -1), 1);
        }
        std::vector<int> newcomerStatus(kNewcomers, 0);
        std::vector<std::thread> newcomers;
        for (int i = 0; i < kNewcomers; ++i)
            newcomers.emplace_back([&, i] { newcomerStatus[size_t(i)] = ask(host, bridged, "/").status; });
        std::vector<size_t> bodyBytes(kPlaces, 0);
        std::vector<std::thread> reading;
        for (int i = 0; i < kPlaces; ++i) {
            reading.emplace_back([&, i] {
                // A reader that stops for a while, as a download does when
                // its disk is busy, then takes the rest.
                std::this_thread::sleep_for(1s);
                const auto reply = readers[size_t(i)]->readReply();
                if (reply && reply->status == 200 && reply->complete)
                    bodyBytes[size_t(i)] = reply->body.size();
            });
        }
        for (std::thread& thread : reading)
            thread.join();
        for (std::thread& thread : newcomers)
            thread.join();
        for (int i = 0; i < kPlaces; ++i)
            EXPECT_EQ(bodyBytes[size_t(i)], kFileBytes) << "reader " << i << " cut short\n" << host.log().substr(0, 4000);
        for (int i = 0; i < kNewcomers; ++i)
            EXPECT_EQ(newcomerStatus[size_t(i)], 200) << "newcomer " << i << "\n" << host.log().substr(0, 4000);
    }
}

// More clients than places connect and send their requests only a while
// later: none of them is closed unanswered, those beyond the cap waiting
// for the first ones' places. Over the socket and through the bridge.
TEST(Admission, clientsThatSendLateAreAnsweredAll)
{
    constexpr int kPlaces = 12;
    constexpr int kClients = 30;
    for (const bool bridged : {false, true}) {
        SCOPED_TRACE(bridged ? "bridge" : "socket");
        // The default head limit: a client idle since it came is spared for
        // an eighth of it, longer than these clients wait.
        HostProcess host({"--tcp", "127.0.0.1:0", "--max-connections", std::to_string(kPlaces)});
        ASSERT_TRUE(host.start()) << host.log();
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int i = 0; i < kClients; ++i) {
            clients.push_back(connect(host, bridged));
            ASSERT_TRUE(clients.back()->connected());
        }
        std::vector<HttpReply> replies(kClients);
        std::vector<std::thread> asking;
        for (int i = 0; i < kClients; ++i) {
            asking.emplace_back([&, i] {
                RawClient& client = *clients[size_t(i)];
                std::this_thread::sleep_for(1500ms);
                if (!client.send("GET / HTTP/1.1\r\nConnection: close\r\n\r\n"))
                    return;
                const auto reply = client.readReply();
                if (reply)
                    replies[size_t(i)] = *reply;
                client.close();
            });
        }
        for (std::thread& thread : asking)
            thread.join();
        for (int i = 0; i < kClients; ++i)
            EXPECT_EQ(replies[size_t(i)].status, 200) << "client " << i << "\n" << host.log().substr(0, 4000);
    }
}

// Three times as many kept-alive clients as places, as a load tool keeps
// them, each asking again as soon as it has its reply and connecting anew
// only when told the connection closes: no request of theirs ever goes
// unanswered, however often places change hands. Through the bridge and
// over the socket.
TEST(Admission, clientsBeyondTheCapNeverLoseARequest)
{
    constexpr int kPlaces = 8;
    constexpr int kClients = 3 * kPlaces;
    constexpr int kRequests = 300;
    for (const bool bridged : {true, false}) {
        SCOPED_TRACE(bridged ? "bridge" : "socket");
        HostProcess host({"--tcp", "127.0.0.1:0", "--max-connections", std::to_string(kPlaces)});
        ASSERT_TRUE(host.start()) << host.log();
        std::vector<int> unanswered(kClients, 0);
        std::vector<int> answered(kClients, 0);
        std::vector<std::thread> clients;
        for (int index = 0; index < kClients; ++index) {
            clients.emplace_back([&, index] {
                std::unique_ptr<RawClient> client;
                while (answered[size_t(index)] < kRequests && unanswered[size_t(index)] == 0) {
                    if (!client) {
                        client = connect(host, bridged);
                        if (!client->connected()) {
                            ++unanswered[size_t(index)];
                            return;
                        }
                    }
                    const auto reply = client->send("GET / HTTP/1.1\r\n\r\n") ? client->readReply() : std::nullopt;
                    if (!reply || reply->status != 200 || !reply->complete) {
                        ++unanswered[size_t(index)];
                        return;
                    }
                    ++answered[size_t(index)];
                    if (reply->headers.count("Connection") && reply->headers.at("Connection") == "close")
                        client.reset();
                }
            });
        }
        for (std::thread& client : clients)
            client.join();
        for (int index = 0; index < kClients; ++index) {
            EXPECT_EQ(unanswered[size_t(index)], 0) << "client " << index << "\n" << host.log().substr(0, 4000);
            EXPECT_EQ(answered[size_t(index)], kRequests) << index;
        }
    }
}

} // namespace
} // namespace tervane_test
