// The HTTP frame and the TCP bridge against a real tervane-host: clients
// that half-close, dawdle or hold every place, conflicting body lengths,
// HTTP/1.0 keep-alive, other users on the bridge, clients nobody here wrote
// (ApacheBench, Python's http.client), and an idle host's CPU time.
#include "HostEvents.h"
#include "HostProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tervane_test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Answered by the dispatcher itself: a small reply with a Content-Length.
const std::string kSmallTarget = "/DiverseService/noSuchMethod";

std::string sdcardPath(const HostProcess& host, const std::string& name)
{
    return host.phoneRoot() + "/storage/emulated/0/" + name;
}

uint16_t bridgePort(const HostProcess& host)
{
    const std::string prefix = "tervane-host: bridge on 127.0.0.1:";
    for (const std::string& line : host.outputLines()) {
        if (line.rfind(prefix, 0) == 0)
            return uint16_t(std::stoi(line.substr(prefix.size())));
    }
    return 0;
}

// A TCP client of the loopback port, or -1.
int connectTcp(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    timeval patience{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    return fd;
}

// The command's standard output (and error).
std::string run(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    ::pclose(pipe);
    return output;
}

// The process's user plus system CPU time in clock ticks.
long long cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    for (int index = 3; index <= 15 && (fields >> field); ++index) {
        if (index >= 14)
            ticks += std::stoll(field);
    }
    return ticks;
}

// A peer that sends its request and then shuts its sending side is still
// answered; a body cut short by the end of input is not written.
TEST(FrameHost, aHalfClosedClientIsAnsweredAndItsUploadKept)
{
    HostProcess host;
    ASSERT_TRUE(host.start());
    {
        RawClient client(host.socketName());
        client.send("GET " + kSmallTarget + " HTTP/1.1\r\n\r\n");
        client.shutdownWrite();
        const auto reply = client.readReply();
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->complete);
        EXPECT_EQ(reply->status, 404);
        EXPECT_TRUE(client.readsEnd());
    }
    const std::string body(3 << 20, 'u');
    RawClient upload(host.socketName());
    upload.send("POST /FileService/write?path=/sdcard/half.bin HTTP/1.1\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\n\r\n" + body);
    upload.shutdownWrite();
    const auto written = upload.readReply();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->status, 200);
    EXPECT_EQ(std::filesystem::file_size(sdcardPath(host, "half.bin")), body.size());
    EXPECT_TRUE(upload.readsEnd());

    RawClient cut(host.socketName());
    cut.send("POST /FileService/write?path=/sdcard/cut.bin HTTP/1.1\r\nContent-Length: 10\r\n\r\nabcd");
    cut.shutdownWrite();
    EXPECT_TRUE(cut.readsEnd());
}

// With every place held by idle peers or peers that sent half a head, a new
// client is served at once (the longest-waiting idle peer makes room); the
// unfinished heads end at the head limit, a trickled body at the body limit
// and a reply nobody reads at the write limit.
TEST(FrameHost, slowPeersAreEndedAndIdleOnesMakeRoom)
{
    HostProcess host({"--max-connections", "4", "--time-limits", "1500,1500,1500"});
    ASSERT_TRUE(host.start());
    // Idle kept connections (answered once, so surely in the table), and
    // two that stop inside their head.
    RawClient silentOld(host.socketName());
    RawClient silentNew(host.socketName());
    for (RawClient* idle : {&silentOld, &silentNew}) {
        idle->send("GET " + kSmallTarget + " HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(idle->readReply());
    }
    RawClient partialA(host.socketName());
    RawClient partialB(host.socketName());
    const auto headsStarted = Clock::now();
    partialA.send("GET / HTTP/1.1\r\nHost");
    partialB.send("GET / HTT");
    // A peer is spared for an eighth of the head limit after it came.
    std::this_thread::sleep_for(400ms);

    const auto asked = Clock::now();
    RawClient newcomer(host.socketName());
    newcomer.send("GET " + kSmallTarget + " HTTP/1.1\r\n\r\n");
    const auto reply = newcomer.readReply();
    ASSERT_TRUE(reply) << host.log();
    EXPECT_EQ(reply->status, 404);
    EXPECT_LT(Clock::now() - asked, 1500ms);
    EXPECT_TRUE(silentOld.readsEnd());

    EXPECT_TRUE(partialA.readsEnd());
    EXPECT_TRUE(partialB.readsEnd());
    EXPECT_GE(Clock::now() - headsStarted, 1400ms);
    EXPECT_NE(host.log().find("is not complete after 1500 ms"), std::string::npos);

    RawClient trickle(host.socketName());
    trickle.send("POST /FileService/write?path=/sdcard/trickle.bin HTTP/1.1\r\nContent-Length: 100\r\n\r\n0123");
    EXPECT_TRUE(trickle.readsEnd());
    EXPECT_NE(host.log().find("no byte of the request body"), std::string::npos);

    {
        std::ofstream big(sdcardPath(host, "big.bin"), std::ios::binary);
        big << std::string(32 << 20, 'b');
    }
    RawClient reader(host.socketName());
    reader.send("GET /FileService/read?path=/sdcard/big.bin HTTP/1.1\r\n\r\n");
    const auto stalled = Clock::now();
    while (host.log().find("took no bytes for 1500 ms") == std::string::npos && Clock::now() - stalled < 20s)
        std::this_thread::sleep_for(50ms);
    EXPECT_NE(host.log().find("took no bytes for 1500 ms"), std::string::npos);
    // What was on its way arrives, then the end: not the whole reply.
    std::string received;
    for (std::string piece; !(piece = reader.readSome(1 << 20)).empty();)
        received += piece;
    EXPECT_LT(received.size(), size_t(32 << 20));
}

// Exchanges over the service's socket: a client that waits for "100
// Continue" before its body, one whose body the service refuses, requests
// sent back to back (and a stray blank line), and HTTP/1.0 clients, which
// get no chunks: a streamed reply comes with its length when it is whole,
// and every reply after which the connection closes says so.
TEST(FrameHost, continueAndPipelinedAndHttp10Exchanges)
{
    HostProcess host;
    ASSERT_TRUE(host.start());
    const std::string listing = "/FileService/listDirectory?path=/sdcard";
    struct Step {
        std::string send;
        std::vector<int> statuses;  // replies expected after the send
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string connection;     // "Connection" of the last reply ("" none)
        bool chunked;               // the last reply is chunked
        bool closed;                // the connection ends after the last reply
    };
    const std::string upload = "POST /FileService/write?path=/sdcard/continued.txt HTTP/1.1\r\n"
                               "Expect: 100-continue\r\nContent-Length: 5\r\n\r\n";
    const Case cases[] = {
        {"continueThenBody", {{upload, {100}}, {"hello", {200}}}, "", false, false},
        {"continueRefusedWithoutBody",
         {{"POST /FileService/noSuchMethod HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n", {404}}},
         "close", false, true},
        {"twoGetsInOneSend",
         {{"GET " + kSmallTarget + " HTTP/1.1\r\n\r\nGET " + listing + " HTTP/1.1\r\n\r\n", {404, 200}}}, "", true,
         false},
        {"strayBlankLine",
         {{"GET " + kSmallTarget + " HTTP/1.1\r\n\r\n\r\n", {404}}, {"GET " + kSmallTarget + " HTTP/1.1\r\n\r\n", {404}}},
         "", false, false},
        {"http10Plain", {{"GET " + kSmallTarget + " HTTP/1.0\r\n\r\n", {404}}}, "close", false, true},
        {"http10Streamed", {{"GET " + listing + " HTTP/1.0\r\n\r\n", {200}}}, "close", false, true},
        {"http10StreamedKeptAlive",
         {{"GET " + listing + " HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", {200}},
          {"GET " + kSmallTarget + " HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", {404}}},
         "keep-alive", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(host.socketName());
        std::optional<HttpReply> last;
        for (const Step& step : c.steps) {
            ASSERT_TRUE(client.send(step.send));
            for (const int status : step.statuses) {
                last = client.readReply();
                ASSERT_TRUE(last);
                EXPECT_EQ(last->status, status);
                if (status >= 200) {
                    EXPECT_TRUE(last->complete);
                    EXPECT_TRUE(last->headers.count("Content-Length") || last->headers.count("Transfer-Encoding"));
                }
            }
        }
        const auto header = [&](const char* name) {
            return last->headers.count(name) ? last->headers.at(name) : std::string();
        };
        EXPECT_EQ(header("Connection"), c.connection);
        EXPECT_EQ(header("Transfer-Encoding") == "chunked", c.chunked);
        if (last->status == 200 && std::string(c.name).find("Streamed") != std::string::npos) {
            EXPECT_NE(last->body.find("DirectoryList"), std::string::npos) << last->body;
        }
        if (c.closed) {
            EXPECT_TRUE(client.readsEnd());
        } else {
            ASSERT_TRUE(client.send("GET " + kSmallTarget + " HTTP/1.1\r\n\r\n"));
            const auto after = client.readReply();
            ASSERT_TRUE(after);
            EXPECT_EQ(after->status, 404);
        }
    }
    std::ifstream continued(sdcardPath(host, "continued.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(continued), {}), "hello");
}

// The bridge admits the host's own user and root, as the service's socket
// does; another local user's connection is closed at once.
TEST(FrameHost, theBridgeServesOnlyThisUserAndRoot)
{
    HostProcess host({"--tcp", "127.0.0.1:0"});
    ASSERT_TRUE(host.start());
    const uint16_t port = bridgePort(host);
    ASSERT_NE(port, 0);
    const std::string request = "GET " + kSmallTarget + " HTTP/1.1\r\n\r\n";
    {
        const int fd = connectTcp(port);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
        char head[12] = {};
        EXPECT_EQ(::recv(fd, head, sizeof head - 1, MSG_WAITALL), 11);
        EXPECT_STREQ(head, "HTTP/1.1 40");
        ::close(fd);
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can connect as another user";
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            _exit(2);
        const int fd = connectTcp(port);
        if (fd < 0)
            _exit(3);
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char byte;
        // Closed without a byte of reply: an end, or a reset when the
        // request was still unread.
        const ssize_t received = ::recv(fd, &byte, 1, 0);
        if (received == 0 || (received < 0 && errno == ECONNRESET))
            _exit(0);
        _exit(received > 0 ? 1 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(host.log().find("the bridge refused a client of user 65534"), std::string::npos);
}

bool sendAllTcp(int fd, const std::string& bytes)
{
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t sent = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        at += size_t(sent);
    }
    return true;
}

// Everything the peer sends until it closes; nullopt when it does not close
// within the receive patience.
std::optional<std::string> readToEnd(int fd)
{
    std::string bytes;
    char buffer[65536];
    ssize_t received;
    while ((received = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
        bytes.append(buffer, size_t(received));
    if (received < 0)
        return std::nullopt;
    return bytes;
}

// One reply with a Content-Length: its head, then its body; empty on an end
// before the whole reply.
std::string readReplyTcp(int fd, std::string& body)
{
    std::string head;
    char c;
    while (head.find("\r\n\r\n") == std::string::npos) {
        if (::recv(fd, &c, 1, 0) != 1)
            return std::string();
        head += c;
    }
    const size_t length = head.find("Content-Length: ");
    body.assign(length == std::string::npos ? 0 : std::stoul(head.substr(length + 16)), '\0');
    // No empty read: on TCP it would wait for a byte.
    const bool whole = body.empty() || ::recv(fd, body.data(), body.size(), MSG_WAITALL) == ssize_t(body.size());
    return whole ? head : std::string();
}

// Each bridged client has a relay per direction: large bodies cross whole
// both ways, a client that half-closes still gets its reply and then the
// end, clients that vanish mid-request leave nothing behind, and stopping
// with a client still joined ends every relay.
TEST(FrameHost, theBridgeRelaysBothWaysHalfClosesAndEndsItsRelays)
{
    HostProcess host({"--tcp", "127.0.0.1:0"});
    ASSERT_TRUE(host.start());
    const uint16_t port = bridgePort(host);
    ASSERT_NE(port, 0);
    std::string content((8 << 20) + 5, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 2654435761u) >> 13);
    {
        const int fd = connectTcp(port);
        ASSERT_GE(fd, 0);
        std::thread writer([&] {
            sendAllTcp(fd, "POST /FileService/write?path=/sdcard/bridged.bin HTTP/1.1\r\nContent-Length: "
                               + std::to_string(content.size()) + "\r\n\r\n" + content);
        });
        std::string body;
        const std::string head = readReplyTcp(fd, body);
        writer.join();
        EXPECT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << head;
        ASSERT_TRUE(sendAllTcp(fd, "GET /FileService/read?path=/sdcard/bridged.bin HTTP/1.1\r\n\r\n"));
        EXPECT_EQ(readReplyTcp(fd, body).rfind("HTTP/1.1 200", 0), 0u);
        EXPECT_TRUE(body == content) << body.size() << " bytes read back";
        ::close(fd);
    }
    {
        const int fd = connectTcp(port);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(sendAllTcp(fd, "GET " + kSmallTarget + " HTTP/1.1\r\n\r\n"));
        ::shutdown(fd, SHUT_WR);
        const auto answer = readToEnd(fd);
        ASSERT_TRUE(answer) << "no end after the reply";
        EXPECT_EQ(answer->rfind("HTTP/1.1 404", 0), 0u);
        ::close(fd);
    }
    for (int i = 0; i < 20; ++i) {
        const int fd = connectTcp(port);
        ASSERT_GE(fd, 0);
        sendAllTcp(fd, "POST /FileService/write?path=/sdcard/cut.bin HTTP/1.1\r\nContent-Length: 100\r\n\r\nab");
        // Closed with a reset, not an orderly end.
        const linger abort{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::close(fd);
    }
    const int joined = connectTcp(port);
    ASSERT_GE(joined, 0);
    ASSERT_TRUE(sendAllTcp(joined, "GET " + kSmallTarget + " HTTP/1.1\r\n\r\n"));
    std::string body;
    ASSERT_FALSE(readReplyTcp(joined, body).empty());
    ASSERT_EQ(host.control("stop"), "ok");
    const auto exitCode = host.waitExit();
    ASSERT_TRUE(exitCode) << "the host did not end";
    EXPECT_EQ(*exitCode, 0) << host.log();
    ASSERT_FALSE(host.outputLines().empty());
    EXPECT_EQ(host.outputLines().back(), "tervane-host: stopped");
    EXPECT_EQ(readToEnd(joined), std::string());
    ::close(joined);
}

// Clients nobody here wrote, through the bridge: ApacheBench with and
// without keep-alive (it speaks HTTP/1.0) and Python's http.client on one
// kept connection. Every request completes.
TEST(FrameHost, apacheBenchAndPythonCompleteEveryRequestThroughTheBridge)
{
    HostProcess host({"--tcp", "127.0.0.1:0"});
    ASSERT_TRUE(host.start());
    const std::string url = "http://127.0.0.1:" + std::to_string(bridgePort(host)) + kSmallTarget;
    for (const std::string keepAlive : {"", "-k "}) {
        SCOPED_TRACE(keepAlive.empty() ? "ab" : "ab -k");
        const std::string output = run("ab -q -s 10 -n 300 -c 4 " + keepAlive + url);
        EXPECT_NE(output.find("Complete requests:      300"), std::string::npos) << output;
        EXPECT_NE(output.find("Failed requests:        0"), std::string::npos) << output;
        if (!keepAlive.empty()) {
            EXPECT_NE(output.find("Keep-Alive requests:    300"), std::string::npos) << output;
        }
    }
    const std::string script = "import http.client, sys\n"
                               "c = http.client.HTTPConnection('127.0.0.1', " + std::to_string(bridgePort(host))
                               + ", timeout=10)\n"
                                 "n = 0\n"
                                 "for i in range(300):\n"
                                 "    c.request('GET', '" + kSmallTarget + "')\n"
                                 "    r = c.getresponse()\n"
                                 "    r.read()\n"
                                 "    n += 1\n"
                                 "print('done', n)\n";
    const std::string path = ::testing::TempDir() + "frame_client_" + std::to_string(::getpid()) + ".py";
    std::ofstream(path) << script;
    EXPECT_EQ(run("/usr/bin/python3 " + path), "done 300\n");
    std::remove(path.c_str());
}

// 200 kept connections and a long poll, all waiting: the host sleeps.
TEST(FrameHost, anIdleHostWithManyKeptConnectionsAndALongPollUsesNoCpu)
{
    HostProcess host;
    ASSERT_TRUE(host.start());
    std::vector<std::unique_ptr<RawClient>> kept;
    for (int i = 0; i < 200; ++i) {
        kept.push_back(std::make_unique<RawClient>(host.socketName()));
        kept.back()->send("GET " + kSmallTarget + " HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(kept.back()->readReply());
    }
    RawClient poll(host.socketName());
    poll.send(pollRequest("idle-desk", 0));
    std::this_thread::sleep_for(500ms);
    const long long before = cpuTicks(host.pid());
    std::this_thread::sleep_for(5s);
    const long long used = cpuTicks(host.pid()) - before;
#ifdef ORBILO_SANITIZED_BUILD
    // The sanitizers' runtimes keep a background thread of their own.
    const long long noise = 50;
#else
    const long long noise = 10;
#endif
    EXPECT_LE(used, noise) << "clock ticks used in 5 s";
}

// Waits (on a loaded machine too) until the condition holds; false when it
// did not within the bound.
template <typename Condition>
bool eventually(Condition condition, std::chrono::seconds bound = 60s)
{
    const auto giveUp = Clock::now() + bound;
    while (!condition()) {
        if (Clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::string fileContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A client that sends a whole request and closes at once, reading nothing,
// still has it carried out, over the socket and through the bridge.
TEST(FrameHost, aRequestSentJustBeforeTheCloseIsCarriedOut)
{
    HostProcess host({"--tcp", "127.0.0.1:0"});
    ASSERT_TRUE(host.start());
    const uint16_t port = bridgePort(host);
    constexpr int kWrites = 20;
    for (const bool bridged : {false, true}) {
        SCOPED_TRACE(bridged ? "bridge" : "socket");
        const std::string prefix = bridged ? "bridged-" : "direct-";
        for (int i = 0; i < kWrites; ++i) {
            const std::string body = "content " + std::to_string(i);
            const std::string request = "POST /FileService/write?path=/sdcard/" + prefix + std::to_string(i)
                                        + ".txt HTTP/1.1\r\nContent-Length: " + std::to_string(body.size())
                                        + "\r\n\r\n" + body;
            if (bridged) {
                const int fd = connectTcp(port);
                ASSERT_GE(fd, 0);
                ASSERT_TRUE(sendAllTcp(fd, request));
                ::close(fd);
            } else {
                RawClient client(host.socketName());
                ASSERT_TRUE(client.send(request));
            }
        }
        for (int i = 0; i < kWrites; ++i) {
            const std::string path = sdcardPath(host, prefix + std::to_string(i) + ".txt");
            EXPECT_TRUE(eventually([&] { return fileContent(path) == "content " + std::to_string(i); })) << path;
        }
    }
}

// Real clients: curl uploads as the README shows (its "100 Continue" comes
// at once); through the bridge, Python's http.client in HTTP/1.0 mode gets
// every reply, streamed ones included, and a burst of 50 ApacheBench
// clients completes every request.
TEST(FrameHost, curlPythonAndABurstThroughTheBridge)
{
    HostProcess host({"--tcp", "127.0.0.1:0"});
    ASSERT_TRUE(host.start());
    const std::string base = "http://127.0.0.1:" + std::to_string(bridgePort(host));
    const std::string local = ::testing::TempDir() + "frame_upload_" + std::to_string(::getpid()) + ".bin";
    std::string content(5 << 20, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 2654435761u) >> 11);
    std::ofstream(local, std::ios::binary) << content;
    // As the README writes it; without the interim reply curl would wait a
    // minute before its body.
    const std::string uploaded = run("curl -sS -v --expect100-timeout 60 --abstract-unix-socket " + host.socketName()
                                     + " -X POST -T " + local + " 'http://phone/FileService/write?path=/sdcard/curl.bin'");
    EXPECT_NE(uploaded.find("< HTTP/1.1 100 Continue"), std::string::npos) << uploaded;
    EXPECT_NE(uploaded.find("< HTTP/1.1 200 OK"), std::string::npos) << uploaded;
    EXPECT_TRUE(fileContent(sdcardPath(host, "curl.bin")) == content);
    EXPECT_EQ(run("curl -sS --abstract-unix-socket " + host.socketName()
                  + " 'http://phone/FileService/read?path=/sdcard/curl.bin' | cmp - " + local + " && echo same"),
              "same\n");
    std::remove(local.c_str());

    const std::string script = "import http.client\n"
                               "http.client.HTTPConnection._http_vsn = 10\n"
                               "http.client.HTTPConnection._http_vsn_str = 'HTTP/1.0'\n"
                               "c = http.client.HTTPConnection('127.0.0.1', " + std::to_string(bridgePort(host))
                               + ", timeout=30)\n"
                                 "n = 0\n"
                                 "for i in range(40):\n"
                                 "    c.request('GET', '/FileService/listDirectory?path=/sdcard' if i % 2 else '"
                               + kSmallTarget + "')\n"
                                 "    r = c.getresponse()\n"
                                 "    body = r.read()\n"
                                 "    if (i % 2 and b'DirectoryList' in body) or (not i % 2 and r.status == 404):\n"
                                 "        n += 1\n"
                                 "print('done', n)\n";
    const std::string path = ::testing::TempDir() + "frame_http10_" + std::to_string(::getpid()) + ".py";
    std::ofstream(path) << script;
    EXPECT_EQ(run("/usr/bin/python3 " + path), "done 40\n");
    std::remove(path.c_str());

    const std::string burst = run("ab -q -s 30 -n 2000 -c 50 " + base + kSmallTarget);
    EXPECT_NE(burst.find("Complete requests:      2000"), std::string::npos) << burst;
    EXPECT_NE(burst.find("Failed requests:        0"), std::string::npos) << burst;
    EXPECT_EQ(burst.find("reset"), std::string::npos) << burst;
}

// A host killed in the middle of an overwrite leaves the old file as it
// was; the next start removes the upload's temporary file (but not a file
// of the same shape it did not make), and listings never show one.
TEST(FrameHost, anUploadCutByAKillLeavesNothingAfterTheRestart)
{
    HostProcess first;
    ASSERT_TRUE(first.start());
    const std::string folder = first.phoneRoot() + "/storage/emulated/0";
    std::ofstream(folder + "/kept.bin") << "old content";
    const std::string foreign = folder + "/.mine.01234567-89ab-cdef-0123-456789abcdef.part";
    std::ofstream(foreign) << "the user's own";

    const auto partFiles = [&folder, &foreign] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (entry.path() != foreign && name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0)
                found.push_back(name);
        }
        return found;
    };
    RawClient upload(first.socketName());
    ASSERT_TRUE(upload.send("POST /FileService/write?path=/sdcard/kept.bin HTTP/1.1\r\nContent-Length: 67108864\r\n\r\n"
                            + std::string(1 << 20, 'n')));
    ASSERT_TRUE(eventually([&] {
        const auto parts = partFiles();
        return parts.size() == 1 && std::filesystem::file_size(folder + "/" + parts[0]) > 0;
    }));
    const auto listed = exchangeOnce(first.socketName(), "/FileService/listFiles?path=/sdcard");
    EXPECT_EQ(listed.status, 200);
    EXPECT_EQ(listed.body.find(partFiles()[0]), std::string::npos) << listed.body;
    EXPECT_NE(listed.body.find(".mine."), std::string::npos) << listed.body;

    first.sendSignal(SIGKILL);
    ASSERT_TRUE(first.waitExit());
    ASSERT_EQ(partFiles().size(), 1u);

    HostProcess second({"--phone-root", first.phoneRoot()});
    ASSERT_TRUE(second.start()) << second.log();
    EXPECT_TRUE(partFiles().empty());
    EXPECT_EQ(fileContent(folder + "/kept.bin"), "old content");
    EXPECT_EQ(fileContent(foreign), "the user's own");
    const auto relisted = exchangeOnce(second.socketName(), "/FileService/listFiles?path=/sdcard");
    EXPECT_EQ(relisted.status, 200);
    EXPECT_NE(relisted.body.find("kept.bin"), std::string::npos);
    EXPECT_EQ(relisted.body.find(".kept.bin."), std::string::npos) << relisted.body;
}

// A host whose limit of open files drops, after it started, below what its
// clients need (something else took its descriptors): 400 idle clients of
// the bridge with 256 descriptors in all. The host waits quietly (a line per
// shortage, not per attempt, and next to no CPU time), and once they have
// left it serves the next client.
TEST(FrameHost, aHostOutOfDescriptorsWaitsQuietlyAndServesOnceTheyAreFree)
{
#ifdef __SANITIZE_ADDRESS__
    // The undefined-behaviour checks of that build test memory through a
    // pipe of their own: without a free descriptor they fail a new thread's
    // start and end the host.
    GTEST_SKIP() << "the sanitizer's own checks need free descriptors";
#endif
    HostProcess host({"--tcp", "127.0.0.1:0"});
    ASSERT_TRUE(host.start());
    const rlimit few{256, 256};
    ASSERT_EQ(::prlimit(host.pid(), RLIMIT_NOFILE, &few, nullptr), 0);
    const uint16_t port = bridgePort(host);
    ASSERT_NE(port, 0);
    std::vector<int> idle;
    for (int i = 0; i < 400; ++i) {
        const int fd = connectTcp(port);
        ASSERT_GE(fd, 0);
        idle.push_back(fd);
    }
    ASSERT_TRUE(eventually([&] { return host.log().find("no descriptor") != std::string::npos; })) << host.log();
    const long long before = cpuTicks(host.pid());
    std::this_thread::sleep_for(3s);
    const long long used = cpuTicks(host.pid()) - before;
    // A thread that tried again without a pause would use all 300 ticks of
    // the 3 s. The bridge goes on taking the idle clients its listener holds
    // (each is lost when the server cannot take its descriptor) a few at a
    // time after each pause, and every such client costs a thread's start:
    // under the thread checker that start costs some milliseconds of its
    // own, more on a loaded machine (96 ticks were seen on two busy cores).
#ifdef __SANITIZE_THREAD__
    const long long noise = 150;
#else
    const long long noise = 30;
#endif
    EXPECT_LE(used, noise) << "clock ticks used in 3 s";
    std::cout << used << " clock ticks used in 3 s out of descriptors\n";

    for (const int fd : idle)
        ::close(fd);
    const auto left = Clock::now();
    const int probe = connectTcp(port);
    ASSERT_GE(probe, 0);
    timeval patience{60, 0};
    ::setsockopt(probe, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    ASSERT_TRUE(sendAllTcp(probe, "GET " + kSmallTarget + " HTTP/1.1\r\n\r\n"));
    std::string body;
    errno = 0;
    EXPECT_EQ(readReplyTcp(probe, body).rfind("HTTP/1.1 404", 0), 0u)
        << std::strerror(errno) << "\n" << host.log().substr(0, 4000);
    ::close(probe);
    std::cout << "probe served " << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - left).count()
              << " ms after the idle clients left\n";
    const std::string log = host.log();
    EXPECT_LT(std::count(log.begin(), log.end(), '\n'), 100) << log.substr(0, 8000);
}

// The bridge's clients count against the connection cap, and past it they
// are served in turn, as the socket's are: a client past the cap waits
// until an idle one has given up its place (the idle clients of the bridge
// are closed for it), and no line is said per client.
TEST(FrameHost, theBridgeServesClientsPastTheCapInTurn)
{
    // An eighth of the head limit, 1000 ms, is how long a new idle client
    // is spared.
    HostProcess host({"--tcp", "127.0.0.1:0", "--max-connections", "2", "--time-limits", "8000,120000,120000"});
    ASSERT_TRUE(host.start());
    const uint16_t port = bridgePort(host);
    const std::string request = "GET " + kSmallTarget + " HTTP/1.1\r\n\r\n";
    // Two kept clients, answered once, and more that send nothing at all.
    std::vector<int> idle;
    for (int i = 0; i < 2; ++i) {
        const int fd = connectTcp(port);
        std::string body;
        ASSERT_TRUE(fd >= 0 && sendAllTcp(fd, request) && !readReplyTcp(fd, body).empty());
        idle.push_back(fd);
    }
    for (int i = 0; i < 12; ++i) {
        const int fd = connectTcp(port);
        ASSERT_GE(fd, 0);
        idle.push_back(fd);
    }
    for (int i = 0; i < 3; ++i) {
        const int newcomer = connectTcp(port);
        ASSERT_GE(newcomer, 0);
        timeval patience{int(HostProcess::patience().count()), 0};
        ::setsockopt(newcomer, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        ASSERT_TRUE(sendAllTcp(newcomer, request));
        std::string body;
        EXPECT_EQ(readReplyTcp(newcomer, body).rfind("HTTP/1.1 404", 0), 0u) << host.log();
        ::close(newcomer);
    }
    // The kept clients were the first to go.
    char byte;
    EXPECT_LE(::recv(idle[0], &byte, 1, 0), 0);
    const std::string log = host.log();
    EXPECT_LT(std::count(log.begin(), log.end(), '\n'), 200) << log.substr(0, 4000);
    for (const int fd : idle)
        ::close(fd);
}

} // namespace
} // namespace tervane_test
