// Moving one large file through tervane-host's file service ("write" up,
// "read" down) beside a raw copy of the same bytes over the same kind of
// socket in the same run; "ratio" is service / raw throughput. Also the
// host's peak memory over its idle size (which must not grow with the file)
// and the CPU time it spends per GiB moved.
//
// ORBILO_BENCH_FILE_MB sets the file size (default 1024 MiB).
#include "BenchSupport.h"
#include "HostProcess.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using tervane_bench::connectTo;
using tervane_bench::writeAll;

using tervane_bench::seconds;
using tervane_bench::peakKilobytes;
using tervane_bench::Clock;
constexpr size_t kPiece = 1 << 20;

size_t fileBytes()
{
    const char* text = std::getenv("ORBILO_BENCH_FILE_MB");
    const long megabytes = text ? std::atol(text) : 1024;
    return size_t(megabytes > 0 ? megabytes : 1) << 20;
}

// Reads and drops `size` bytes.
bool drain(int fd, size_t size, std::vector<char>& buffer)
{
    while (size > 0) {
        const ssize_t received = ::recv(fd, buffer.data(), std::min(size, buffer.size()), 0);
        if (received <= 0)
            return false;
        size -= size_t(received);
    }
    return true;
}

// The head of a reply, up to its blank line.
std::string readHead(int fd)
{
    std::string head;
    char c;
    while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0) {
        if (::recv(fd, &c, 1, 0) != 1)
            return std::string();
        head += c;
    }
    return head;
}

// A peer that swallows `size` bytes and answers one byte, or on "r" sends
// `size` bytes: the raw copy each way.
class RawPeer {
public:
    RawPeer(const std::string& name, size_t size) : size(size)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::bind(listenFd, reinterpret_cast<const sockaddr*>(&address), length);
        ::listen(listenFd, 4);
        server = std::thread([this] { serve(); });
    }
    ~RawPeer()
    {
        ::shutdown(listenFd, SHUT_RDWR);
        server.join();
        ::close(listenFd);
    }

private:
    void serve()
    {
        std::vector<char> buffer(kPiece, 'x');
        for (;;) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                return;
            char mode = 0;
            if (::recv(fd, &mode, 1, 0) == 1) {
                if (mode == 'w' && drain(fd, size, buffer)) {
                    writeAll(fd, "k", 1);
                } else if (mode == 'r') {
                    for (size_t left = size; left > 0;) {
                        const size_t piece = std::min(left, buffer.size());
                        if (!writeAll(fd, buffer.data(), piece))
                            break;
                        left -= piece;
                    }
                }
            }
            ::close(fd);
        }
    }

    size_t size;
    int listenFd;
    std::thread server;
};

void BM_FileTransfer(benchmark::State& state)
{
    const size_t size = fileBytes();
    tervane_test::HostProcess host;
    if (!host.start()) {
        state.SkipWithError("the host did not start");
        return;
    }
    const std::string rawName = tervane_test::uniqueSocketName();
    RawPeer raw(rawName, size);
    std::vector<char> buffer(kPiece, 'b');
    double upSeconds = 0, downSeconds = 0, rawUpSeconds = 0, rawDownSeconds = 0;
    double upCpu = 0, downCpu = 0;
    const long idleKilobytes = tervane_bench::residentKilobytes(host.pid());
    const bool peakReset = tervane_bench::resetPeak(host.pid());
    for (auto _ : state) {
        // Up through the service.
        int fd = connectTo(host.socketName());
        const std::string head = "POST /FileService/write?path=/sdcard/big.bin HTTP/1.1\r\nContent-Length: "
                                 + std::to_string(size) + "\r\n\r\n";
        double cpu = tervane_bench::cpuSeconds(host.pid());
        auto start = Clock::now();
        bool ok = writeAll(fd, head.data(), head.size());
        for (size_t left = size; ok && left > 0; left -= std::min(left, kPiece))
            ok = writeAll(fd, buffer.data(), std::min(left, kPiece));
        ok = ok && readHead(fd).rfind("HTTP/1.1 200", 0) == 0;
        upSeconds += seconds(start);
        upCpu += tervane_bench::cpuSeconds(host.pid()) - cpu;
        ::close(fd);
        // Down through the service.
        fd = connectTo(host.socketName());
        const std::string get = "GET /FileService/read?path=/sdcard/big.bin HTTP/1.1\r\n\r\n";
        cpu = tervane_bench::cpuSeconds(host.pid());
        start = Clock::now();
        ok = ok && writeAll(fd, get.data(), get.size()) && readHead(fd).rfind("HTTP/1.1 200", 0) == 0
             && drain(fd, size, buffer);
        downSeconds += seconds(start);
        downCpu += tervane_bench::cpuSeconds(host.pid()) - cpu;
        ::close(fd);
        // The same bytes raw, each way.
        fd = connectTo(rawName);
        start = Clock::now();
        ok = ok && writeAll(fd, "w", 1);
        for (size_t left = size; ok && left > 0; left -= std::min(left, kPiece))
            ok = writeAll(fd, buffer.data(), std::min(left, kPiece));
        char answer = 0;
        ok = ok && ::recv(fd, &answer, 1, 0) == 1;
        rawUpSeconds += seconds(start);
        ::close(fd);
        fd = connectTo(rawName);
        start = Clock::now();
        ok = ok && writeAll(fd, "r", 1) && drain(fd, size, buffer);
        rawDownSeconds += seconds(start);
        ::close(fd);
        if (!ok) {
            state.SkipWithError("a transfer failed");
            break;
        }
        state.SetIterationTime(upSeconds + downSeconds);
    }
    const double megabytes = double(size) * double(state.iterations()) / double(1 << 20);
    if (upSeconds > 0 && downSeconds > 0 && rawUpSeconds > 0 && rawDownSeconds > 0) {
        state.counters["write_MB_per_s"] = megabytes / upSeconds;
        state.counters["read_MB_per_s"] = megabytes / downSeconds;
        state.counters["raw_up_MB_per_s"] = megabytes / rawUpSeconds;
        state.counters["raw_down_MB_per_s"] = megabytes / rawDownSeconds;
        state.counters["write_ratio"] = rawUpSeconds / upSeconds;
        state.counters["read_ratio"] = rawDownSeconds / downSeconds;
    }
    const double gibibytes = double(size) * double(state.iterations()) / double(1 << 30);
    state.counters["host_cpu_s_per_GiB_write"] = upCpu / gibibytes;
    state.counters["host_cpu_s_per_GiB_read"] = downCpu / gibibytes;
    state.counters["host_peak_kB"] = double(peakKilobytes(host.pid()));
    state.counters["host_idle_kB"] = double(idleKilobytes);
    // Within 16 MB of idle is the goal; without a reset the peak includes
    // the start-up's.
    if (peakReset)
        state.counters["host_peak_over_idle_MB"] = double(peakKilobytes(host.pid()) - idleKilobytes) / 1024.0;
    state.counters["file_MB"] = double(size >> 20);
}

BENCHMARK(BM_FileTransfer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
