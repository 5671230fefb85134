#pragma once
// A mutex, recursive unless asked otherwise: a recursive holder may lock it
// again and must unlock it as often. A plain one is for locks taken on every
// request, where recursion is never needed and costs a third of each pair;
// builds with tests check that it is never taken twice (see PThreadMutex.cpp).
#include <boost/noncopyable.hpp>
#include <pthread.h>

namespace com_pavex_ruv {

class PThreadMutex : private boost::noncopyable {
public:
    enum class Kind { recursive, plain };

    explicit PThreadMutex(Kind kind = Kind::recursive);
    virtual ~PThreadMutex();

    // Inline: a request takes and lets go of its connection's lock a dozen
    // times, and a call through the library's table costs as much as the
    // lock's own fast path.
    void lock()
    {
        if (const int failed = pthread_mutex_lock(&mutex))
            lockFailed(failed);
    }
    void unlock()
    {
        if (const int failed = pthread_mutex_unlock(&mutex))
            lockFailed(failed);
    }
    bool try_lock();

private:
    // A plain mutex taken twice by one thread, or let go by another: a fault
    // of the caller, stopped where it happens.
    // A recursive one keeps its old way: the failure is ignored.
    void lockFailed(int error) const;

    friend class PThreadCondVariable;
    pthread_mutex_t mutex;
    Kind kind;
};

} // namespace com_pavex_ruv
