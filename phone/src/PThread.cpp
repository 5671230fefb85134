#include "PThread.h"

#include "RuvLog.h"
#include "ScopedMutexLock.h"

namespace com_pavex_ruv {

PThread::PThread(const boost::function<void()>& task) : task(task) {}

PThread::~PThread() = default;

bool PThread::start()
{
    ScopedMutexLock lock(&mutex);
    if (startTried)
        return startSucceeded;
    startTried = true;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_JOINABLE);
    auto created = std::make_unique<pthread_t>();
    const int result = pthread_create(created.get(), &attributes, &PThread::threadMain, this);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        RUV_LOG(5, "Failed to create a thread, error-number: %d", result);
        return false;
    }
    handle = std::move(created);
    startSucceeded = true;
    return true;
}

int PThread::join()
{
    pthread_t thread;
    {
        ScopedMutexLock lock(&mutex);
        if (!handle)
            return 0;
        thread = *handle;
        handle.reset();
    }
    return pthread_join(thread, nullptr);
}

void* PThread::threadMain(void* self)
{
    return static_cast<PThread*>(self)->run();
}

void* PThread::run()
{
    if (task)
        task();
    return nullptr;
}

} // namespace com_pavex_ruv
