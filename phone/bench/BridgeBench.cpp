// Small kept-alive GETs through tervane-host's TCP bridge (a debug bridge's
// port forward) beside the same GETs over the service's abstract socket, in
// the same run, on one connection and on 16 at once; "ratio" is bridge /
// socket throughput, to be read as the median of the repetitions
// (ORBILO_BENCH_REPETITIONS, default 9).
#include "BenchSupport.h"
#include "HostProcess.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <atomic>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

using tervane_bench::Clock;
using tervane_bench::seconds;
using tervane_bench::writeAll;

// Answered by the dispatcher itself: a small reply with a Content-Length.
const std::string kRequest = "GET /DiverseService/noSuchMethod HTTP/1.1\r\n\r\n";
constexpr int kRoundTrips = 500;

int connectBridge(uint16_t port)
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
    // A client such as curl turns Nagle off too.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// One reply: its head, then as many bytes as its Content-Length says.
bool readReply(int fd, std::string& pending)
{
    char buffer[4096];
    size_t headEnd;
    while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t received = ::recv(fd, buffer, sizeof buffer, 0);
        if (received <= 0)
            return false;
        pending.append(buffer, size_t(received));
    }
    const size_t length = pending.find("Content-Length: ");
    if (length == std::string::npos || length > headEnd)
        return false;
    const size_t total = headEnd + 4 + size_t(std::atol(pending.c_str() + length + 16));
    while (pending.size() < total) {
        const ssize_t received = ::recv(fd, buffer, sizeof buffer, 0);
        if (received <= 0)
            return false;
        pending.append(buffer, size_t(received));
    }
    pending.erase(0, total);
    return true;
}

// Seconds for the round trips on one connection, or -1.
double roundTrips(int fd)
{
    std::string pending;
    const auto start = Clock::now();
    for (int i = 0; i < kRoundTrips; ++i) {
        if (!writeAll(fd, kRequest.data(), kRequest.size()) || !readReply(fd, pending))
            return -1;
    }
    return seconds(start);
}

void BM_BridgeKeepAlive(benchmark::State& state)
{
    tervane_test::HostProcess host({"--tcp", "127.0.0.1:0"});
    if (!host.start()) {
        state.SkipWithError("the host did not start");
        return;
    }
    uint16_t port = 0;
    const std::string prefix = "tervane-host: bridge on 127.0.0.1:";
    for (const std::string& line : host.outputLines()) {
        if (line.rfind(prefix, 0) == 0)
            port = uint16_t(std::atoi(line.c_str() + prefix.size()));
    }
    const int bridged = connectBridge(port);
    const int direct = tervane_bench::connectTo(host.socketName());
    if (bridged < 0 || direct < 0) {
        state.SkipWithError("cannot connect");
        return;
    }
    double bridgeSeconds = 0;
    double directSeconds = 0;
    for (auto _ : state) {
        const double throughBridge = roundTrips(bridged);
        const double overSocket = roundTrips(direct);
        if (throughBridge < 0 || overSocket < 0) {
            state.SkipWithError("a request failed");
            break;
        }
        bridgeSeconds += throughBridge;
        directSeconds += overSocket;
        state.SetIterationTime(throughBridge);
    }
    ::close(bridged);
    ::close(direct);
    const double requests = double(state.iterations()) * kRoundTrips;
    if (bridgeSeconds > 0 && directSeconds > 0) {
        state.counters["bridge_req_per_s"] = requests / bridgeSeconds;
        state.counters["socket_req_per_s"] = requests / directSeconds;
        state.counters["ratio"] = directSeconds / bridgeSeconds;
    }
    state.SetItemsProcessed(int64_t(requests));
}

constexpr int kConcurrent = 16;

uint16_t bridgePort(const tervane_test::HostProcess& host)
{
    const std::string prefix = "tervane-host: bridge on 127.0.0.1:";
    for (const std::string& line : host.outputLines()) {
        if (line.rfind(prefix, 0) == 0)
            return uint16_t(std::atoi(line.c_str() + prefix.size()));
    }
    return 0;
}

// Seconds for every connection's round trips, all connections at once, or
// -1 when a request failed.
double concurrentRoundTrips(const std::vector<int>& fds)
{
    std::atomic<bool> failed{false};
    std::vector<std::thread> clients;
    const auto start = Clock::now();
    for (const int fd : fds)
        clients.emplace_back([fd, &failed] {
            if (roundTrips(fd) < 0)
                failed = true;
        });
    for (std::thread& client : clients)
        client.join();
    return failed ? -1 : seconds(start);
}

void BM_BridgeConcurrentKeepAlive(benchmark::State& state)
{
    tervane_test::HostProcess host({"--tcp", "127.0.0.1:0"});
    if (!host.start()) {
        state.SkipWithError("the host did not start");
        return;
    }
    const uint16_t port = bridgePort(host);
    std::vector<int> bridged;
    std::vector<int> direct;
    for (int i = 0; i < kConcurrent; ++i) {
        bridged.push_back(connectBridge(port));
        direct.push_back(tervane_bench::connectTo(host.socketName()));
        if (bridged.back() < 0 || direct.back() < 0) {
            state.SkipWithError("cannot connect");
            return;
        }
    }
    double bridgeSeconds = 0;
    double directSeconds = 0;
    for (auto _ : state) {
        const double throughBridge = concurrentRoundTrips(bridged);
        const double overSocket = concurrentRoundTrips(direct);
        if (throughBridge < 0 || overSocket < 0) {
            state.SkipWithError("a request failed");
            break;
        }
        bridgeSeconds += throughBridge;
        directSeconds += overSocket;
        state.SetIterationTime(throughBridge);
    }
    for (const int fd : bridged)
        ::close(fd);
    for (const int fd : direct)
        ::close(fd);
    const double requests = double(state.iterations()) * kRoundTrips * kConcurrent;
    if (bridgeSeconds > 0 && directSeconds > 0) {
        state.counters["bridge_req_per_s"] = requests / bridgeSeconds;
        state.counters["socket_req_per_s"] = requests / directSeconds;
        state.counters["ratio"] = directSeconds / bridgeSeconds;
    }
    state.SetItemsProcessed(int64_t(requests));
}

BENCHMARK(BM_BridgeKeepAlive)
    ->Repetitions(tervane_bench::repetitions(9))
    ->DisplayAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_BridgeConcurrentKeepAlive)
    ->Repetitions(tervane_bench::repetitions(9))
    ->DisplayAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
