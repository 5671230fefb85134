#pragma once
// A mutex, recursive unless asked otherwise: a recursive holder may lock it
// again and must unlock it as often. A plain one is for the locks taken on
// every request (a connection's, its writers'): one atomic exchange each way
// while nobody waits, where the recursive kind costs some fifty instructions
// a pair. Builds with tests check that a plain one is never taken twice by
// its holder nor let go by another thread (see PThreadMutex.cpp).
#include <boost/noncopyable.hpp>
#include <atomic>
#include <pthread.h>

namespace com_pavex_ruv {

class PThreadMutex : private boost::noncopyable {
public:
    enum class Kind { recursive, plain };

    explicit PThreadMutex(Kind kind = Kind::recursive);
    virtual ~PThreadMutex();

    void lock()
    {
        if (!ownLock) {
            pthread_mutex_lock(&mutex);
            return;
        }
        int expected = 0;
        if (checked || !state.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
            lockSlowly();
    }
    void unlock()
    {
        if (!ownLock) {
            pthread_mutex_unlock(&mutex);
            return;
        }
        if (checked || state.exchange(0, std::memory_order_release) != 1)
            unlockSlowly();
    }
    bool try_lock();

private:
    friend class PThreadCondVariable;

    // Plain: waits until the lock is free (state 2: someone waits), or
    // checks the holder first.
    void lockSlowly();
    // Plain: lets go and wakes a waiter, or checks the holder first.
    void unlockSlowly();

    pthread_mutex_t mutex; // recursive ones, and plain ones under the thread checker
    // Plain ones: 0 free, 1 held, 2 held with waiters (or about to be).
    std::atomic<int> state{0};
    std::atomic<pthread_t> holder{};
    bool ownLock = false;
    bool checked = false;
};

} // namespace com_pavex_ruv
