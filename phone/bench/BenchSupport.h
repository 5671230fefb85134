#pragma once
// Small helpers the phone benchmarks share: sizes from the environment,
// elapsed time, counting items in a reply, a process's memory and CPU time,
// and raw client I/O on an abstract local socket.
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace tervane_bench {

using Clock = std::chrono::steady_clock;

// The positive number in the environment variable, else the fallback.
inline long sizeFrom(const char* variable, long fallback)
{
    const char* text = std::getenv(variable);
    const long value = text ? std::atol(text) : fallback;
    return value > 0 ? value : fallback;
}

// How many times a benchmark repeats (ORBILO_BENCH_REPETITIONS, else the
// fallback): its ratios are reported as the median of the repetitions, so
// that one run disturbed by other work on the machine does not decide them.
inline int repetitions(int fallback)
{
    return int(sizeFrom("ORBILO_BENCH_REPETITIONS", fallback));
}

inline double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline size_t countOf(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

// VmHWM of the process in kilobytes; -1 when it cannot be read.
inline long peakKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

// VmRSS of the process in kilobytes; -1 when it cannot be read.
inline long residentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

// Sets the process's peak (VmHWM) back to its present size, so that a later
// peakKilobytes tells the peak of what ran in between.
inline bool resetPeak(pid_t pid)
{
    std::ofstream clear("/proc/" + std::to_string(pid) + "/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// User plus system CPU time the process has used, in seconds; -1 when it
// cannot be read.
inline double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold blanks: count the fields after its ")".
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long ticks = 0;
    // Fields 3 to 13 come before utime (14) and stime (15).
    for (int index = 3; index <= 15 && (fields >> field); ++index) {
        if (index >= 14)
            ticks += std::stoull(field);
    }
    return double(ticks) / double(::sysconf(_SC_CLK_TCK));
}

// The abstract socket's address and its length.
inline sockaddr_un abstractAddress(const std::string& name, socklen_t& length)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

// A connected descriptor, or -1.
inline int connectTo(const std::string& name)
{
    socklen_t length;
    const sockaddr_un address = abstractAddress(name, length);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= size_t(sent);
    }
    return true;
}

} // namespace tervane_bench
