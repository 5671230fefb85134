#include "PThreadMutex.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace com_pavex_ruv {

namespace {
#if defined(__SANITIZE_THREAD__)
#define TERVANE_LOCKS_FROM_PTHREAD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TERVANE_LOCKS_FROM_PTHREAD 1
#endif
#endif

void sleepWhileHeld(std::atomic<int>& word, int expected)
{
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void wakeWaiters(std::atomic<int>& word, int count)
{
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

[[noreturn]] void lockMisuse(const char* what)
{
    std::fprintf(stderr, "PThreadMutex: %s\n", what);
    std::abort();
}
} // namespace

PThreadMutex::PThreadMutex(Kind kind)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
#ifdef TERVANE_LOCKS_FROM_PTHREAD
    // The thread checker knows pthread's locks, not ours: a plain one is an
    // error-checking pthread mutex there.
    pthread_mutexattr_settype(&attributes, kind == Kind::plain ? PTHREAD_MUTEX_ERRORCHECK : PTHREAD_MUTEX_RECURSIVE);
#else
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    ownLock = kind == Kind::plain;
#endif
#ifdef TERVANE_CHECKED_LOCKS
    // Builds with tests: a plain mutex locked again by its holder, or let go
    // by a thread that does not hold it, fails the test at once instead of
    // hanging it.
    checked = ownLock;
#endif
    pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

PThreadMutex::~PThreadMutex()
{
    pthread_mutex_destroy(&mutex);
}

bool PThreadMutex::try_lock()
{
    if (!ownLock)
        return pthread_mutex_trylock(&mutex) == 0;
    int expected = 0;
    if (!state.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
        return false;
    if (checked)
        holder.store(pthread_self(), std::memory_order_relaxed);
    return true;
}

void PThreadMutex::lockSlowly()
{
    if (checked && state.load(std::memory_order_relaxed) != 0
        && pthread_equal(holder.load(std::memory_order_relaxed), pthread_self()))
        lockMisuse("a plain mutex locked again by its holder");
    int expected = 0;
    if (!state.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
        // Held: mark it waited for, and sleep until a release finds the mark.
        if (expected != 2)
            expected = state.exchange(2, std::memory_order_acquire);
        while (expected != 0) {
            sleepWhileHeld(state, 2);
            expected = state.exchange(2, std::memory_order_acquire);
        }
    }
    if (checked)
        holder.store(pthread_self(), std::memory_order_relaxed);
}

void PThreadMutex::unlockSlowly()
{
    if (checked) {
        if (state.load(std::memory_order_relaxed) == 0
            || !pthread_equal(holder.load(std::memory_order_relaxed), pthread_self()))
            lockMisuse("a plain mutex let go by a thread that does not hold it");
        holder.store(pthread_t{}, std::memory_order_relaxed);
        if (state.exchange(0, std::memory_order_release) == 1)
            return;
    }
    wakeWaiters(state, 1);
}

} // namespace com_pavex_ruv
