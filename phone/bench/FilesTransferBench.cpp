// Moving one large file through tervane-host's file service ("write" up,
// "read" down) beside two baselines in the same run, each over the same kind
// of socket with the same client:
// - the raw copy: a peer that swallows the bytes into memory, or sends them
//   from memory ("write_ratio", "read_ratio": service / raw throughput);
// - the file copy: a peer that does what a plain program would, writing the
//   received bytes into a file in the same phone-root folder with write(2),
//   or sending such a file with read(2), in the raw peer's piece size
//   ("write_ratio_file", "read_ratio_file"). What the service costs beyond
//   the file system's own work shows against this one.
// - the kernel's copy: up, a peer that stores the bytes in that file with
//   splice(2) through a pipe ("write_ratio_splice"), down, one that sends
//   that file with sendfile(2) ("read_ratio_sendfile"): the fastest a
//   program can move bytes between this kind of socket and a file, and what
//   the service, which moves a body without copying it through user space
//   either way, is held to.
// The raw copy is not the same job as sending a file: its peer sends one
// 1 MiB buffer again and again, which stays in the processor's cache, while
// a file's bytes come from memory (the page cache) once each. Its ratio
// stays as it was measured; the file baselines show what sending the file
// itself costs.
// Also the host's peak memory over its idle size (which must not grow with
// the file), and the CPU time it spends per GiB moved beside the CPU time
// the file copy's peer spends: a measure of the work each does that other
// work on the machine disturbs less than elapsed time.
//
// Each repetition moves the file once each way through all three, in turn,
// each transfer starting with the phone root's file system synced: the
// write-back of what an earlier transfer wrote does not fall on a later one.
// The figures to read are the medians of the repetitions.
// ORBILO_BENCH_FILE_MB sets the file size (default 1024 MiB),
// ORBILO_BENCH_REPETITIONS the repetitions (default 5).
#include "BenchMain.h"
#include "BenchSupport.h"
#include "HostProcess.h"
#include "TestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/sendfile.h>
#include <sys/stat.h>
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

bool writeFileAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

// The size of the file at `path`, 0 when there is none.
size_t storedBytes(const std::string& path)
{
    struct stat status{};
    return ::stat(path.c_str(), &status) == 0 ? size_t(status.st_size) : 0;
}

// Writes back what is dirty on the file system of `folder`.
void settle(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

double threadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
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

// The baselines' peer. After one mode byte it moves `size` bytes:
// "w" swallows them and "r" sends them, from memory (the raw copy); "W"
// writes them into `path` and "R" sends that file (the file copy); "P"
// stores them in `path` with splice(2) and "S" sends that file with
// sendfile(2) (the kernel's copy). Up,
// it answers one byte once every byte is in. It keeps the CPU time of each
// transfer it served.
class RawPeer {
public:
    RawPeer(const std::string& name, size_t size, std::string path) : size(size), path(std::move(path))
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
        ::unlink(path.c_str());
    }

    // The CPU seconds of the transfer that ended since the last call; 0
    // when none ends within a minute (the client could not connect).
    double nextCpuSeconds()
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!ended.wait_for(lock, std::chrono::minutes(1), [this] { return served > taken; }))
            return 0;
        taken = served;
        return lastCpuSeconds;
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
            const double cpu = threadCpuSeconds();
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
                } else if (mode == 'W' && store(fd, buffer)) {
                    writeAll(fd, "k", 1);
                } else if (mode == 'P' && storeByKernel(fd)) {
                    writeAll(fd, "k", 1);
                } else if (mode == 'R') {
                    sendFile(fd, buffer);
                } else if (mode == 'S') {
                    sendFileByKernel(fd);
                }
            }
            ::close(fd);
            std::lock_guard<std::mutex> lock(mutex);
            lastCpuSeconds = threadCpuSeconds() - cpu;
            ++served;
            ended.notify_all();
        }
    }

    bool store(int fd, std::vector<char>& buffer)
    {
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = file >= 0;
        for (size_t left = size; ok && left > 0;) {
            const ssize_t received = ::recv(fd, buffer.data(), std::min(left, buffer.size()), 0);
            ok = received > 0 && writeFileAll(file, buffer.data(), size_t(received));
            left -= ok ? size_t(received) : 0;
        }
        return ::close(file) == 0 && ok;
    }

    // Socket to pipe to file, the bytes never in this process's memory; the
    // pipe as large as the raw peer's piece, as far as the system allows, and
    // the file's room reserved first, as the length is known.
    bool storeByKernel(int fd)
    {
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return false;
        ::fcntl(pipeEnds[1], F_SETPIPE_SZ, int(kPiece));
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool ok = file >= 0;
        if (ok)
            ::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, off_t(size));
        for (size_t left = size; ok && left > 0;) {
            const ssize_t received = ::splice(fd, nullptr, pipeEnds[1], nullptr, std::min(left, kPiece),
                                              SPLICE_F_MOVE | SPLICE_F_MORE);
            ok = received > 0;
            for (ssize_t inPipe = ok ? received : 0; ok && inPipe > 0;) {
                const ssize_t written = ::splice(pipeEnds[0], nullptr, file, nullptr, size_t(inPipe), SPLICE_F_MOVE);
                ok = written > 0;
                inPipe -= ok ? written : 0;
            }
            left -= ok ? size_t(received) : 0;
        }
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return file >= 0 && ::close(file) == 0 && ok;
    }

    void sendFile(int fd, std::vector<char>& buffer)
    {
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        for (size_t left = size; file >= 0 && left > 0;) {
            const ssize_t got = ::read(file, buffer.data(), std::min(left, buffer.size()));
            if (got <= 0 || !writeAll(fd, buffer.data(), size_t(got)))
                break;
            left -= size_t(got);
        }
        ::close(file);
    }

    void sendFileByKernel(int fd)
    {
        const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        off_t offset = 0;
        for (size_t left = size; file >= 0 && left > 0;) {
            const ssize_t sent = ::sendfile(fd, file, &offset, left);
            if (sent <= 0)
                break;
            left -= size_t(sent);
        }
        ::close(file);
    }

    size_t size;
    std::string path;
    int listenFd;
    std::mutex mutex;
    std::condition_variable ended;
    long served = 0;
    long taken = 0;
    double lastCpuSeconds = 0;
    std::thread server;
};

// Seconds to send `size` bytes to the peer in `mode` and have its answer.
double upRaw(const std::string& name, char mode, size_t size, std::vector<char>& buffer)
{
    const int fd = connectTo(name);
    const auto start = Clock::now();
    bool ok = fd >= 0 && writeAll(fd, &mode, 1);
    for (size_t left = size; ok && left > 0; left -= std::min(left, kPiece))
        ok = writeAll(fd, buffer.data(), std::min(left, kPiece));
    char answer = 0;
    ok = ok && ::recv(fd, &answer, 1, 0) == 1;
    const double elapsed = seconds(start);
    ::close(fd);
    return ok ? elapsed : -1;
}

// Seconds to have `size` bytes from the peer in `mode`.
double downRaw(const std::string& name, char mode, size_t size, std::vector<char>& buffer)
{
    const int fd = connectTo(name);
    const auto start = Clock::now();
    const bool ok = fd >= 0 && writeAll(fd, &mode, 1) && drain(fd, size, buffer);
    const double elapsed = seconds(start);
    ::close(fd);
    return ok ? elapsed : -1;
}

void BM_FileTransfer(benchmark::State& state)
{
    const size_t size = fileBytes();
    tervane_test::HostProcess host;
    if (!host.start()) {
        state.SkipWithError("the host did not start");
        return;
    }
    const std::string rawName = tervane_test::uniqueSocketName();
    const std::string baseline = host.phoneRoot() + "/storage/emulated/0/baseline.bin";
    RawPeer raw(rawName, size, baseline);
    std::vector<char> buffer(kPiece, 'b');
    double upSeconds = 0, downSeconds = 0, rawUpSeconds = 0, rawDownSeconds = 0;
    double fileUpSeconds = 0, fileDownSeconds = 0, kernelUpSeconds = 0, kernelDownSeconds = 0;
    double upCpu = 0, downCpu = 0, fileUpCpu = 0, fileDownCpu = 0, kernelUpCpu = 0, kernelDownCpu = 0;
    bool sameBytes = true;
    const long idleKilobytes = tervane_bench::residentKilobytes(host.pid());
    const bool peakReset = tervane_bench::resetPeak(host.pid());
    for (auto _ : state) {
        // Up through the service.
        settle(host.phoneRoot());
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
        sameBytes = sameBytes && storedBytes(host.phoneRoot() + "/storage/emulated/0/big.bin") == size;
        // The same bytes up into memory and into a file.
        settle(host.phoneRoot());
        const double rawUp = upRaw(rawName, 'w', size, buffer);
        raw.nextCpuSeconds();
        settle(host.phoneRoot());
        const double fileUp = upRaw(rawName, 'W', size, buffer);
        fileUpCpu += raw.nextCpuSeconds();
        sameBytes = sameBytes && storedBytes(baseline) == size;
        settle(host.phoneRoot());
        const double kernelUp = upRaw(rawName, 'P', size, buffer);
        kernelUpCpu += raw.nextCpuSeconds();
        sameBytes = sameBytes && storedBytes(baseline) == size;
        // Down through the service.
        settle(host.phoneRoot());
        fd = connectTo(host.socketName());
        const std::string get = "GET /FileService/read?path=/sdcard/big.bin HTTP/1.1\r\n\r\n";
        cpu = tervane_bench::cpuSeconds(host.pid());
        start = Clock::now();
        ok = ok && writeAll(fd, get.data(), get.size()) && readHead(fd).rfind("HTTP/1.1 200", 0) == 0
             && drain(fd, size, buffer);
        downSeconds += seconds(start);
        downCpu += tervane_bench::cpuSeconds(host.pid()) - cpu;
        ::close(fd);
        settle(host.phoneRoot());
        const double rawDown = downRaw(rawName, 'r', size, buffer);
        raw.nextCpuSeconds();
        settle(host.phoneRoot());
        const double fileDown = downRaw(rawName, 'R', size, buffer);
        fileDownCpu += raw.nextCpuSeconds();
        settle(host.phoneRoot());
        const double kernelDown = downRaw(rawName, 'S', size, buffer);
        kernelDownCpu += raw.nextCpuSeconds();
        if (!ok || rawUp < 0 || fileUp < 0 || kernelUp < 0 || rawDown < 0 || fileDown < 0 || kernelDown < 0) {
            state.SkipWithError("a transfer failed");
            break;
        }
        rawUpSeconds += rawUp;
        fileUpSeconds += fileUp;
        kernelUpSeconds += kernelUp;
        rawDownSeconds += rawDown;
        fileDownSeconds += fileDown;
        kernelDownSeconds += kernelDown;
        state.SetIterationTime(upSeconds + downSeconds);
    }
    if (!orbilo_bench::workDone(state, sameBytes, "a stored file is not the size sent"))
        return;
    const double megabytes = double(size) * double(state.iterations()) / double(1 << 20);
    if (kernelUpSeconds > 0 && upSeconds > 0 && downSeconds > 0 && rawUpSeconds > 0 && rawDownSeconds > 0 && fileUpSeconds > 0
        && fileDownSeconds > 0 && kernelDownSeconds > 0) {
        state.counters["write_MB_per_s"] = megabytes / upSeconds;
        state.counters["read_MB_per_s"] = megabytes / downSeconds;
        state.counters["raw_up_MB_per_s"] = megabytes / rawUpSeconds;
        state.counters["raw_down_MB_per_s"] = megabytes / rawDownSeconds;
        state.counters["file_up_MB_per_s"] = megabytes / fileUpSeconds;
        state.counters["file_down_MB_per_s"] = megabytes / fileDownSeconds;
        state.counters["write_ratio"] = rawUpSeconds / upSeconds;
        state.counters["read_ratio"] = rawDownSeconds / downSeconds;
        state.counters["write_ratio_file"] = fileUpSeconds / upSeconds;
        state.counters["read_ratio_file"] = fileDownSeconds / downSeconds;
        state.counters["splice_up_MB_per_s"] = megabytes / kernelUpSeconds;
        state.counters["write_ratio_splice"] = kernelUpSeconds / upSeconds;
        state.counters["sendfile_down_MB_per_s"] = megabytes / kernelDownSeconds;
        state.counters["read_ratio_sendfile"] = kernelDownSeconds / downSeconds;
    }
    const double gibibytes = double(size) * double(state.iterations()) / double(1 << 30);
    state.counters["host_cpu_s_per_GiB_write"] = upCpu / gibibytes;
    state.counters["host_cpu_s_per_GiB_read"] = downCpu / gibibytes;
    state.counters["file_cpu_s_per_GiB_write"] = fileUpCpu / gibibytes;
    state.counters["file_cpu_s_per_GiB_read"] = fileDownCpu / gibibytes;
    state.counters["splice_cpu_s_per_GiB_write"] = kernelUpCpu / gibibytes;
    state.counters["sendfile_cpu_s_per_GiB_read"] = kernelDownCpu / gibibytes;
    state.counters["host_peak_kB"] = double(peakKilobytes(host.pid()));
    state.counters["host_idle_kB"] = double(idleKilobytes);
    // Within 16 MB of idle is the goal; without a reset the peak includes
    // the start-up's.
    if (peakReset)
        state.counters["host_peak_over_idle_MB"] = double(peakKilobytes(host.pid()) - idleKilobytes) / 1024.0;
    state.counters["file_MB"] = double(size >> 20);
}

BENCHMARK(BM_FileTransfer)
    ->Iterations(1)
    ->Repetitions(tervane_bench::repetitions(5))
    ->DisplayAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

ORBILO_BENCHMARK_MAIN();
