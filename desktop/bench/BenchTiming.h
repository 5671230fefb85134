#pragma once
// A timed piece of work as the benchmarks measure it beside its baseline:
// wall time and the calling thread's CPU time (both sides run on this
// thread, and other work on the machine does not count against either).
#include <chrono>
#include <ctime>
#include <functional>

namespace benchtiming {

struct Timing
{
    double wall = 0;
    double cpu = 0;
};

inline double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline Timing measure(const std::function<void()>& work)
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = threadSeconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(),
            threadSeconds() - cpuStart};
}

} // namespace benchtiming
