#include "PThreadMutex.h"

namespace com_pavex_ruv {

PThreadMutex::PThreadMutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

PThreadMutex::~PThreadMutex()
{
    pthread_mutex_destroy(&mutex);
}

void PThreadMutex::lock()
{
    pthread_mutex_lock(&mutex);
}

void PThreadMutex::unlock()
{
    pthread_mutex_unlock(&mutex);
}

bool PThreadMutex::try_lock()
{
    return pthread_mutex_trylock(&mutex) == 0;
}

} // namespace com_pavex_ruv
