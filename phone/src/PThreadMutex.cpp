#include "PThreadMutex.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace com_pavex_ruv {

PThreadMutex::PThreadMutex(Kind kind) : kind(kind)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
#ifdef TERVANE_CHECKED_LOCKS
    // Builds with tests: a plain mutex locked again by its holder, or let go
    // by a thread that does not hold it, fails the test at once instead of
    // hanging it.
    const int plainType = PTHREAD_MUTEX_ERRORCHECK;
#else
    const int plainType = PTHREAD_MUTEX_NORMAL;
#endif
    pthread_mutexattr_settype(&attributes, kind == Kind::plain ? plainType : PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

PThreadMutex::~PThreadMutex()
{
    pthread_mutex_destroy(&mutex);
}

bool PThreadMutex::try_lock()
{
    return pthread_mutex_trylock(&mutex) == 0;
}

void PThreadMutex::lockFailed(int error) const
{
    if (kind == Kind::recursive)
        return;
    std::fprintf(stderr, "PThreadMutex: %s\n", std::strerror(error));
    std::abort();
}

} // namespace com_pavex_ruv
