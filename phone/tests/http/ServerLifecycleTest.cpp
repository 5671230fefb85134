// Start, stop, failures, peers, caps and clients that vanish.
#include "TestSupport.h"

#include "ITimeInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tervane_test {
namespace {

using com_pavex_ruv::http::AsyncHttpServer;
using com_pavex_ruv::http::IAsyncHttpServerListener;

TEST(ServerLifecycle, bindFailureIsAFailedStartNotARunningServer)
{
    LogCapture log;
    TestServer first;
    ASSERT_TRUE(first.start());
    TestServer second(first.socketName());
    EXPECT_FALSE(second.start());
    ASSERT_TRUE(second.waitStopped());
    second.server().join();
    EXPECT_EQ(second.startedReports(), 0);
    EXPECT_EQ(second.stoppedReports(), std::vector{IAsyncHttpServerListener::eSetupFailed});
    EXPECT_EQ(second.server().getState(), AsyncHttpServer::eStopped);
    EXPECT_TRUE(log.contains(5, "Failed to bind to the socket " + first.socketName() + " with the error-code: 98"));
    EXPECT_TRUE(log.contains(5, "Failed to initialize Socket with error-code"));
    // The first one is untouched.
    RawClient client(first.socketName());
    ASSERT_TRUE(client.send("GET / HTTP/1.1\r\n\r\n"));
    EXPECT_EQ(client.readReply()->status, 200);
}

TEST(ServerLifecycle, stopDuringStartUpIsHonouredOnceUp)
{
    for (int i = 0; i < 20; ++i) {
        TestServer server;
        server.server().startAsync();
        server.server().stopAsync();
        server.server().join();
        EXPECT_EQ(server.server().getState(), AsyncHttpServer::eStopped);
        EXPECT_EQ(server.stoppedReports(), std::vector{IAsyncHttpServerListener::eStopped});
        server.server().stopAsync();
    }
}

TEST(ServerLifecycle, sendAndCloseOutsideTheRunningStateAreRefused)
{
    LogCapture log;
    TestServer server;
    EXPECT_FALSE(server.server().sendSync(1, com_pavex_ruv::http::ByteBufferPtr(), com_pavex_ruv::http::eInstructContinue));
    EXPECT_TRUE(log.contains(4, "invalid state when calling sendSync, state: 0"));
    EXPECT_TRUE(server.server().isConnectionClosed(1));
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(server.server().isConnectionClosed(999999));
}

// Clients in every phase while the server stops: each stop must join every
// thread and free every connection (the sanitizer builds check the latter).
TEST(ServerLifecycle, manyStartStopCyclesWithClientsInEveryPhase)
{
    for (int cycle = 0; cycle < 15; ++cycle) {
        TestServer server;
        ASSERT_TRUE(server.start());
        RawClient idle(server.socketName());
        RawClient partialHead(server.socketName());
        partialHead.send("GET /TestService/hel");
        RawClient partialBody(server.socketName());
        partialBody.send("POST /TestService/echo HTTP/1.1\r\nContent-Length: 100\r\n\r\nabc");
        RawClient bigReply(server.socketName());
        bigReply.send("GET /TestService/chunks?count=100&size=65536 HTTP/1.1\r\n\r\n");
        EXPECT_EQ(bigReply.readSome(1000).size(), 1000u);
        RawClient served(server.socketName());
        served.send("GET / HTTP/1.1\r\n\r\n");
        EXPECT_EQ(served.readReply()->status, 200);
        server.stop();
        EXPECT_EQ(server.server().getState(), AsyncHttpServer::eStopped);
        EXPECT_EQ(server.stoppedReports(), std::vector{IAsyncHttpServerListener::eStopped});
        EXPECT_TRUE(partialHead.readsEnd());
    }
}

TEST(ServerLifecycle, clientsVanishingMidRequestAndMidResponse)
{
    TestServer server;
    ASSERT_TRUE(server.start());
    int clients = 0;
    for (int i = 0; i < 10; ++i) {
        {
            RawClient client(server.socketName());
            client.send("GET /TestService/hel");
        }
        {
            RawClient client(server.socketName());
            client.send("POST /TestService/echo HTTP/1.1\r\nContent-Length: 100000\r\n\r\nabc");
        }
        {
            RawClient client(server.socketName());
            client.send("POST /TestService/echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc");
        }
        {
            RawClient client(server.socketName());
            client.send("GET /TestService/chunks?count=1000&size=65536 HTTP/1.1\r\n\r\n");
            client.readSome(5000);
        }
        {
            RawClient client(server.socketName());
            client.send("GET /TestService/hello HTTP/1.1\r\n\r\n");
        }
        clients += 5;
    }
    EXPECT_TRUE(server.connections().waitAllRemoved(clients));
    RawClient client(server.socketName());
    client.send("GET /TestService/hello HTTP/1.1\r\n\r\n");
    EXPECT_EQ(client.readReply()->body, "hello");
}

// A full table makes room by closing the client that has waited longest
// without a request in hand (idle first, then unfinished heads); clients
// with a request in hand are never closed for it, and a new client beyond
// them is refused.
TEST(ServerLifecycle, aFullTableMakesRoomFromWaitingClientsOnly)
{
    TestServer server;
    server.server().setMaxConnections(3);
    // An unfinished head may be closed for a newcomer once it is older than
    // an eighth of the head limit.
    server.server().setTimeouts(2000, 60000, 60000);
    ASSERT_TRUE(server.start());
    RawClient idleOld(server.socketName());
    idleOld.send("GET / HTTP/1.1\r\n\r\n");
    ASSERT_EQ(idleOld.readReply()->status, 200);
    RawClient partialHead(server.socketName());
    partialHead.send("GET / HTTP/1.1\r\nHost: x\r\n");
    RawClient idleNew(server.socketName());
    idleNew.send("GET / HTTP/1.1\r\n\r\n");
    ASSERT_EQ(idleNew.readReply()->status, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Beyond the cap: the oldest idle client goes, then the newer one, then
    // the unfinished head. Each newcomer keeps a request in hand (two body
    // bytes owed).
    std::vector<std::unique_ptr<RawClient>> newcomers;
    for (RawClient* closed : {&idleOld, &idleNew, &partialHead}) {
        newcomers.push_back(std::make_unique<RawClient>(server.socketName()));
        newcomers.back()->send("POST /TestService/echo HTTP/1.1\r\nContent-Length: 4\r\n\r\nab");
        EXPECT_TRUE(closed->readsEnd());
    }
    RawClient refused(server.socketName());
    refused.send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(refused.readsEnd());
    for (const auto& newcomer : newcomers) {
        newcomer->send("cd");
        EXPECT_EQ(newcomer->readReply()->body, "abcd");
    }
}

// A child process that drops to `uid`, waits for the go, sends one request
// and exits 0 when it was answered, 1 when the server closed on it.
pid_t forkPeer(uid_t uid, const std::string& socketName, int goPipe[2])
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    ::close(goPipe[1]);
    if (setgid(uid) != 0 || setuid(uid) != 0)
        _exit(2);
    char go;
    if (::read(goPipe[0], &go, 1) != 1)
        _exit(3);
    RawClient client(socketName);
    if (!client.connected())
        _exit(4);
    client.send("GET / HTTP/1.1\r\n\r\n");
    const auto reply = client.readReply();
    _exit(reply && reply->status == 200 ? 0 : 1);
}

TEST(ServerLifecycle, peersOfOtherUsersAreRefused)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to run peers under other user ids";
    struct PeerCase {
        uid_t uid;
        std::vector<uid_t> allowed;  // empty: the server's default
        bool served;
    };
    const std::vector<PeerCase> cases = {
        {65534, {}, false},        // above 9999: never a system process
        {1000, {}, false},         // a system id on a phone, another user here
        {1000, {0, 1000}, true},   // allowed explicitly
        {10000, {10000}, false},   // the phone's rule holds even when allowed
    };
    // Fork every peer before any server thread exists.
    std::vector<std::string> names;
    std::vector<std::array<int, 2>> pipes(cases.size());
    std::vector<pid_t> children;
    for (size_t i = 0; i < cases.size(); ++i) {
        names.push_back(uniqueSocketName());
        ASSERT_EQ(::pipe(pipes[i].data()), 0);
        children.push_back(forkPeer(cases[i].uid, names[i], pipes[i].data()));
        ::close(pipes[i][0]);
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].uid);
        TestServer server(names[i]);
        if (!cases[i].allowed.empty())
            server.server().setAllowedPeerUids(cases[i].allowed);
        ASSERT_TRUE(server.start());
        ASSERT_EQ(::write(pipes[i][1], "g", 1), 1);
        ::close(pipes[i][1]);
        int status = 0;
        ASSERT_EQ(waitpid(children[i], &status, 0), children[i]);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), cases[i].served ? 0 : 1);
    }
}

class FakeClock : public com_pavex_ruv::ITimeInfo {
public:
    int64_t getCurrentTimeInMillis() const override { return now; }
    std::atomic<int64_t> now{1000};
};

TEST(ServerEvents, delayedEventsRunWhenDueInPostingOrderAndNeverAfterStop)
{
    FakeClock clock;
    TestServer server(uniqueSocketName(), &clock);
    ASSERT_TRUE(server.start());
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> ran;
    auto record = [&](const std::string& name) {
        return [&, name] {
            std::lock_guard lock(mutex);
            ran.push_back(name);
            changed.notify_all();
        };
    };
    auto waitFor = [&](size_t count) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return ran.size() >= count; });
    };
    AsyncHttpServer& queue = server.server();
    queue.postEvent(record("now"));
    queue.postDelayedEvent(record("zero"), 0);
    queue.postDelayedEvent(record("later"), 500);
    queue.postDelayedEvent(record("never"), 100000);
    ASSERT_TRUE(waitFor(2));
    clock.now += 500;
    queue.postEvent(record("wake"));
    ASSERT_TRUE(waitFor(4));
    server.stop();
    std::lock_guard lock(mutex);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "zero", "later", "wake"}));
}

} // namespace
} // namespace tervane_test
