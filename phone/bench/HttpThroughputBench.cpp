// Small keep-alive GETs answered by the test service, over one and over 16
// connections, against a raw echo that moves the same byte counts over the
// same kind of socket in the same run. "ratio" is frame / raw throughput,
// to be read as the median of the repetitions (ORBILO_BENCH_REPETITIONS,
// default 9).
#include "BenchSupport.h"
#include "TestSupport.h"

#include <zuza/base/Log.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using tervane_bench::abstractAddress;
using tervane_bench::connectTo;
using tervane_bench::writeAll;

using Clock = std::chrono::steady_clock;

const std::string kRequest = "GET /TestService/hello HTTP/1.1\r\n\r\n";
constexpr int kRoundTripsPerConnection = 200;

bool readExactly(int fd, char* data, size_t size)
{
    while (size > 0) {
        const ssize_t received = ::recv(fd, data, size, 0);
        if (received <= 0)
            return false;
        data += received;
        size -= size_t(received);
    }
    return true;
}

// One request on a new connection; its whole reply (head and the body its
// Content-Length announces), or nothing.
std::string wholeReply(const std::string& socketName)
{
    const int fd = connectTo(socketName);
    std::string reply;
    if (fd < 0 || !writeAll(fd, kRequest.data(), kRequest.size())) {
        if (fd >= 0)
            ::close(fd);
        return reply;
    }
    char c;
    while (reply.find("\r\n\r\n") == std::string::npos && ::recv(fd, &c, 1, 0) == 1)
        reply += c;
    const size_t headEnd = reply.find("\r\n\r\n");
    const size_t length = reply.find("Content-Length: ");
    if (headEnd == std::string::npos || length == std::string::npos) {
        ::close(fd);
        return std::string();
    }
    std::string body(size_t(std::atol(reply.c_str() + length + 16)), '\0');
    const bool complete = readExactly(fd, body.data(), body.size());
    ::close(fd);
    return complete ? reply + body : std::string();
}

// Reads requests of a fixed size and answers each with fixed reply bytes.
class RawEchoServer {
public:
    RawEchoServer(const std::string& name, size_t requestSize, std::string reply)
        : requestSize(requestSize), reply(std::move(reply))
    {
        socklen_t length;
        const sockaddr_un address = abstractAddress(name, length);
        listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::bind(listenFd, reinterpret_cast<const sockaddr*>(&address), length);
        ::listen(listenFd, 64);
        acceptor = std::thread([this] { acceptLoop(); });
    }
    ~RawEchoServer()
    {
        ::shutdown(listenFd, SHUT_RDWR);
        acceptor.join();
        for (std::thread& worker : workers)
            worker.join();
        ::close(listenFd);
    }

private:
    void acceptLoop()
    {
        for (;;) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            workers.emplace_back([this, fd] {
                std::vector<char> request(requestSize);
                while (readExactly(fd, request.data(), request.size()) && writeAll(fd, reply.data(), reply.size())) {
                }
                ::close(fd);
            });
        }
    }

    size_t requestSize;
    std::string reply;
    int listenFd;
    std::thread acceptor;
    std::vector<std::thread> workers;
};

// Every connection makes its round trips on a thread of its own; returns
// the seconds the whole batch took.
double runBatch(const std::vector<int>& fds, size_t replySize)
{
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    std::atomic<bool> failed{false};
    for (const int fd : fds) {
        clients.emplace_back([fd, replySize, &failed] {
            std::vector<char> reply(replySize);
            for (int i = 0; i < kRoundTripsPerConnection; ++i) {
                if (!writeAll(fd, kRequest.data(), kRequest.size()) || !readExactly(fd, reply.data(), reply.size())) {
                    failed = true;
                    return;
                }
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    if (failed)
        return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_KeepAliveRequests(benchmark::State& state)
{
    // Silent, at the threshold the host runs with: notes below it cost the
    // frame nothing there, so they cost it nothing here.
    zuza::base::setLogSink([](const std::string&, int, const std::string&) {}, zuza::base::kDefaultLogLevel);
    const int connections = int(state.range(0));
    tervane_test::TestServer server;
    if (!server.start()) {
        state.SkipWithError("the server did not start");
        return;
    }
    // The exact reply bytes, so the raw echo moves the same amount. The
    // reply may arrive in more than one piece: a probe that took the first
    // piece for the whole reply sent its next requests early, and the frame
    // closes a connection that sends a request before its reply is out.
    const std::string reply = wholeReply(server.socketName());
    if (reply.empty()) {
        state.SkipWithError("no reply to the probe");
        return;
    }
    const std::string rawName = tervane_test::uniqueSocketName();
    RawEchoServer raw(rawName, kRequest.size(), reply);

    std::vector<int> httpFds;
    std::vector<int> rawFds;
    for (int i = 0; i < connections; ++i) {
        httpFds.push_back(connectTo(server.socketName()));
        rawFds.push_back(connectTo(rawName));
        if (httpFds.back() < 0 || rawFds.back() < 0) {
            state.SkipWithError("cannot connect");
            break;
        }
    }
    double httpSeconds = 0;
    double rawSeconds = 0;
    for (auto _ : state) {
        if (state.error_occurred())
            break;
        const double http = runBatch(httpFds, reply.size());
        const double echo = runBatch(rawFds, reply.size());
        if (http < 0 || echo < 0) {
            state.SkipWithError("a connection failed");
            break;
        }
        httpSeconds += http;
        rawSeconds += echo;
        state.SetIterationTime(http);
    }
    for (const int fd : httpFds)
        ::close(fd);
    for (const int fd : rawFds)
        ::close(fd);
    const double requests = double(state.iterations()) * connections * kRoundTripsPerConnection;
    if (httpSeconds > 0 && rawSeconds > 0) {
        state.counters["http_req_per_s"] = requests / httpSeconds;
        state.counters["raw_req_per_s"] = requests / rawSeconds;
        state.counters["ratio"] = rawSeconds / httpSeconds;
    }
    state.SetItemsProcessed(int64_t(requests));
    server.stop();
    zuza::base::setLogSink({});
}

BENCHMARK(BM_KeepAliveRequests)
    ->ArgName("connections")
    ->Arg(1)
    ->Arg(16)
    ->Repetitions(tervane_bench::repetitions(9))
    ->DisplayAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
