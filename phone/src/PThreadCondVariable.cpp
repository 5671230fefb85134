#include "PThreadCondVariable.h"

#include "PThreadMutex.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace com_pavex_ruv {

PThreadCondVariable::PThreadCondVariable()
{
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&cond, &attributes);
    pthread_condattr_destroy(&attributes);
}

PThreadCondVariable::~PThreadCondVariable()
{
    pthread_cond_destroy(&cond);
}

namespace {
// Sleeps while the word holds `expected`, at most `timeout` (null: no limit);
// wakes on a wake of the word, a signal or a spurious wake-up as well.
void sleepOnSequence(std::atomic<int>& word, int expected, const timespec* timeout)
{
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, expected, timeout, nullptr, 0);
}

void wakeSequence(std::atomic<int>& word, int count)
{
    syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}
} // namespace

// With a plain mutex: the count is read while the mutex is held, so a signal
// given after the waiter let go of it changes the count and the sleep does
// not begin (or ends). Waking is allowed to be spurious: callers re-check.
bool PThreadCondVariable::waitOnPlain(PThreadMutex* mutex, const timespec* timeout)
{
    const int seen = sequence.load(std::memory_order_relaxed);
    waiters.fetch_add(1, std::memory_order_relaxed);
    mutex->unlock();
    sleepOnSequence(sequence, seen, timeout);
    waiters.fetch_sub(1, std::memory_order_relaxed);
    mutex->lock();
    return true;
}

bool PThreadCondVariable::wait(PThreadMutex* mutex)
{
    if (mutex->ownLock)
        return waitOnPlain(mutex, nullptr);
    return pthread_cond_wait(&cond, &mutex->mutex) == 0;
}

bool PThreadCondVariable::wait_timed(PThreadMutex* mutex, const int64_t& milliseconds)
{
    const int64_t wait = milliseconds > 0 ? milliseconds : 0;
    if (mutex->ownLock) {
        // A futex's own limit is relative, on the monotonic clock.
        const timespec limit{static_cast<time_t>(wait / 1000), static_cast<long>((wait % 1000) * 1000000)};
        return waitOnPlain(mutex, &limit);
    }
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(wait / 1000);
    deadline.tv_nsec += static_cast<long>((wait % 1000) * 1000000);
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    const int result = pthread_cond_timedwait(&cond, &mutex->mutex, &deadline);
    return result == 0 || result == ETIMEDOUT;
}

// Both kinds: a signal does not know which mutex its waiters hold.
void PThreadCondVariable::signal()
{
    sequence.fetch_add(1, std::memory_order_release);
    if (waiters.load(std::memory_order_seq_cst) > 0)
        wakeSequence(sequence, 1);
    pthread_cond_signal(&cond);
}

void PThreadCondVariable::signalAll()
{
    sequence.fetch_add(1, std::memory_order_release);
    if (waiters.load(std::memory_order_seq_cst) > 0)
        wakeSequence(sequence, INT_MAX);
    pthread_cond_broadcast(&cond);
}

} // namespace com_pavex_ruv
