#pragma once
// For test children that run unwatched: a crash writes the stack of the
// thread that crashed to standard error before the signal ends the program
// as it would have (link with -rdynamic for the functions' names).
#include <csignal>
#include <execinfo.h>
#include <unistd.h>

namespace obltesting {

inline void writeStackAndEnd(int signalNumber)
{
    static const char heading[] = "\n--- crashed; the stack:\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, heading, sizeof heading - 1);
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
    std::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

inline void traceCrashes()
{
    for (const int signalNumber : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
        std::signal(signalNumber, writeStackAndEnd);
}

} // namespace obltesting
