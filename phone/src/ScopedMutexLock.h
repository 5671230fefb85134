#pragma once
#include "PThreadMutex.h"

namespace com_pavex_ruv {

// Holds the mutex for the length of a block.
class ScopedMutexLock {
public:
    explicit ScopedMutexLock(PThreadMutex* mutex) : mutex(mutex) { mutex->lock(); }
    ~ScopedMutexLock() { mutex->unlock(); }
    ScopedMutexLock(const ScopedMutexLock&) = delete;
    ScopedMutexLock& operator=(const ScopedMutexLock&) = delete;

private:
    PThreadMutex* mutex;
};

// Releases a held mutex for the length of a block, for calls that must not
// be made with it held; takes it again at the end.
class ScopedMutexUnlock {
public:
    explicit ScopedMutexUnlock(PThreadMutex* mutex) : mutex(mutex) { mutex->unlock(); }
    ~ScopedMutexUnlock() { mutex->lock(); }
    ScopedMutexUnlock(const ScopedMutexUnlock&) = delete;
    ScopedMutexUnlock& operator=(const ScopedMutexUnlock&) = delete;

private:
    PThreadMutex* mutex;
};

} // namespace com_pavex_ruv
