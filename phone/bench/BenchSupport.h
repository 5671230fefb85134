#pragma once
// Small helpers the phone benchmarks share: sizes from the environment,
// elapsed time, counting items in a reply, and a process's peak memory.
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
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

} // namespace tervane_bench
