#pragma once
// What the device benchmarks measure alike: sizes from the environment,
// wall time and the process's own peak memory; and the whole-buffer socket
// reads and writes of their plain baselines.
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace conduo_bench {

using Clock = std::chrono::steady_clock;

// A positive number from the environment variable, else the fallback.
inline long sizeFrom(const char* variable, long fallback)
{
    const char* text = std::getenv(variable);
    const long value = text ? std::atol(text) : 0;
    return value > 0 ? value : fallback;
}

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The resident peak (VmHWM) of this process in KiB; -1 when unknown.
inline long ownPeakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

// Sends every byte (no SIGPIPE); false when the peer went away.
inline bool sendAll(int fd, const char* data, size_t size)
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

// Reads exactly size bytes; false at the end of the stream or an error.
inline bool receiveAll(int fd, char* data, size_t size)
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

} // namespace conduo_bench
