#pragma once
// A condition variable. Timed waits run on the monotonic clock, so setting
// the wall clock neither shortens nor stretches them.
#include <boost/noncopyable.hpp>
#include <atomic>
#include <cstdint>
#include <pthread.h>
#include <time.h>

namespace com_pavex_ruv {

class PThreadMutex;

class PThreadCondVariable : private boost::noncopyable {
public:
    PThreadCondVariable();
    virtual ~PThreadCondVariable();

    // The mutex must be held exactly once by the caller.
    bool wait(PThreadMutex* mutex);
    // True when woken or when the time ran out; callers re-check their state.
    bool wait_timed(PThreadMutex* mutex, const int64_t& milliseconds);
    void signal();
    void signalAll();

private:
    bool waitOnPlain(PThreadMutex* mutex, const timespec* timeout);

    pthread_cond_t cond;
    // With a plain mutex: a count of signals that a waiter sleeps on, and
    // how many wait (so that a signal with none waiting is no system call).
    std::atomic<int> sequence{0};
    std::atomic<int> waiters{0};
};

} // namespace com_pavex_ruv
