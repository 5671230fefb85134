#pragma once
// A condition variable. Timed waits run on the monotonic clock, so setting
// the wall clock neither shortens nor stretches them.
#include <boost/noncopyable.hpp>
#include <cstdint>
#include <pthread.h>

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
    pthread_cond_t cond;
};

} // namespace com_pavex_ruv
