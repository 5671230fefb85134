#include "PThreadCondVariable.h"

#include "PThreadMutex.h"

#include <cerrno>
#include <ctime>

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

bool PThreadCondVariable::wait(PThreadMutex* mutex)
{
    return pthread_cond_wait(&cond, &mutex->mutex) == 0;
}

bool PThreadCondVariable::wait_timed(PThreadMutex* mutex, const int64_t& milliseconds)
{
    const int64_t wait = milliseconds > 0 ? milliseconds : 0;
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

void PThreadCondVariable::signal()
{
    pthread_cond_signal(&cond);
}

void PThreadCondVariable::signalAll()
{
    pthread_cond_broadcast(&cond);
}

} // namespace com_pavex_ruv
