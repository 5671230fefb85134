#pragma once
// A recursive mutex: the holder may lock it again and must unlock it as often.
#include <boost/noncopyable.hpp>
#include <pthread.h>

namespace com_pavex_ruv {

class PThreadMutex : private boost::noncopyable {
public:
    PThreadMutex();
    virtual ~PThreadMutex();

    void lock();
    void unlock();
    bool try_lock();

private:
    friend class PThreadCondVariable;
    pthread_mutex_t mutex;
};

} // namespace com_pavex_ruv
