#pragma once
// Shared test fixtures: a server with the dispatcher and the test service on
// a socket name of its own, a raw client for that socket, and a log capture.
#include "ServiceDispatcher.h"
#include "http/AsyncHttpServer.h"
#include "http/IAsyncHttpServerListener.h"
#include "http/IConnectionsListener.h"

#include <condition_variable>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tervane_test {

// "tervane-test-<pid>-<n>": unique per process and call.
std::string uniqueSocketName();
// The whole content of a file of this machine; empty when it cannot be read.
std::string readHostFile(const std::string& path);

// Counts connections the server reports, so tests can wait until it has
// dropped every client.
class ConnectionCounter : public com_pavex_ruv::http::IConnectionsListener {
public:
    void onConnectionAdded(const uint64_t& connectionId) override;
    void onConnectionRemoved(const uint64_t& connectionId) override;
    // Waits until as many were removed as added (and at least `added`).
    bool waitAllRemoved(int atLeastAdded);
    bool waitRemoved(int atLeast);

private:
    std::mutex mutex;
    std::condition_variable changed;
    int added = 0;
    int removed = 0;
};

class TestServer : public com_pavex_ruv::http::IAsyncHttpServerListener {
public:
    explicit TestServer(const std::string& socketName = uniqueSocketName(), const com_pavex_ruv::ITimeInfo* timeInfo = nullptr);
    ~TestServer() override;

    // Starts and waits for the start report (true) or the stop report (false).
    bool start();
    void stop();

    com_pavex_ruv::http::AsyncHttpServer& server() { return *httpServer; }
    com_pavex_ruv::ServiceDispatcher& dispatcher() { return *serviceDispatcher; }
    ConnectionCounter& connections() { return *counter; }
    const std::string& socketName() const { return name; }

    int startedReports();
    std::vector<tServerErrorCode> stoppedReports();
    // Waits for the stop report.
    bool waitStopped();

    void onHttpServerStarted(com_pavex_ruv::http::AsyncHttpServer* server) override;
    void onHttpServerStopped(com_pavex_ruv::http::AsyncHttpServer* server, tServerErrorCode code) override;

private:
    std::string name;
    std::unique_ptr<com_pavex_ruv::ServiceDispatcher> serviceDispatcher;
    std::unique_ptr<com_pavex_ruv::http::AsyncHttpServer> httpServer;
    boost::shared_ptr<ConnectionCounter> counter;
    std::mutex mutex;
    std::condition_variable reported;
    int started = 0;
    std::vector<tServerErrorCode> stopped;
};

struct HttpReply {
    int status = 0;
    std::map<std::string, std::string> headers;
    std::string body;
    bool complete = false;  // false: the connection ended inside the reply
};

// A blocking client of one abstract socket. Reads give up after a few
// seconds so that a broken server fails a test instead of hanging it.
class RawClient {
public:
    explicit RawClient(const std::string& socketName);
    // A client of a TCP port on 127.0.0.1 (the host's bridge), Nagle off.
    explicit RawClient(uint16_t loopbackPort);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return fd >= 0; }
    // The client's socket, for what the tests ask of it beyond these calls.
    int descriptor() const { return fd; }
    // False when the peer has gone (never raises SIGPIPE).
    bool send(const std::string& bytes);
    void shutdownWrite();
    void close();
    // One reply; nullopt when the connection ended before a status line.
    // bodyless: the reply to a HEAD request (its head announces a body
    // that does not follow).
    std::optional<HttpReply> readReply(bool bodyless = false);
    // True when the peer closed and nothing more came.
    bool readsEnd();
    // Reads up to `count` bytes (fewer when the peer closes).
    std::string readSome(size_t count);

private:
    bool fill();

    int fd = -1;
    std::string pending;
};

// One request on a new connection (GET without a body, else POST) and its
// final reply; the statuses of interim (1xx) heads before it are collected
// when asked for. An empty reply when the connection ended first.
HttpReply exchangeOnce(const std::string& socketName, const std::string& target, const std::string& body = "",
                       std::vector<int>* interim = nullptr);

// Asks the service for its current asynchronous transaction until it is no
// longer `uuid`; false when that takes longer than `patience`.
bool waitTransactionEnded(const std::string& socketName, const std::string& service, const std::string& uuid,
                          std::chrono::milliseconds patience);

// Installs a capturing log sink for its lifetime.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();

    struct Line {
        std::string tag;
        int level;
        std::string text;
    };
    std::vector<Line> lines();
    // A line of that level whose text contains `fragment`.
    bool contains(int level, const std::string& fragment);

private:
    std::mutex mutex;
    std::vector<Line> captured;
};

} // namespace tervane_test
