#pragma once
// A joinable thread that runs one task and starts at most once. Whoever
// starts it joins it before the object goes away.
#include "PThreadMutex.h"

#include <boost/function.hpp>
#include <boost/noncopyable.hpp>
#include <memory>
#include <pthread.h>

namespace com_pavex_ruv {

class PThread : private boost::noncopyable {
public:
    explicit PThread(const boost::function<void()>& task);
    virtual ~PThread();

    // False when the thread could not be created (nothing runs then).
    bool start();
    // The result of pthread_join, or 0 when no thread ran; later calls return 0.
    int join();

private:
    static void* threadMain(void* self);
    void* run();

    std::unique_ptr<pthread_t> handle;
    PThreadMutex mutex;
    boost::function<void()> task;
    bool startTried = false;
    bool startSucceeded = false;
};

} // namespace com_pavex_ruv
