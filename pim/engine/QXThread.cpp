#include "QXThread.h"

#include <pthread.h>

QXThread::~QXThread()
{
    exitThread();
}

void QXThread::startThread()
{
    const std::scoped_lock lock(m_mutex);
    mbExit = false;
    mbRun = true;
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this] { run(); });
}

void QXThread::exitThread()
{
    {
        const std::scoped_lock lock(m_mutex);
        mbExit = true;
    }
    m_wakeCondition.notify_all();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void QXThread::setStatus(bool run)
{
    {
        const std::scoped_lock lock(m_mutex);
        mbRun = run;
    }
    m_wakeCondition.notify_all();
}

void QXThread::wake()
{
    {
        // Taking the lock orders the change the waiter tests before the wake.
        const std::scoped_lock lock(m_mutex);
    }
    m_wakeCondition.notify_all();
}

void QXThread::run()
{
    pthread_setname_np(pthread_self(), "QX-Thread");
    while (!mbExit) {
        if (mbRun) {
            mainFunction();
            continue;
        }
        std::unique_lock lock(m_mutex);
        m_wakeCondition.wait(lock, [this] { return mbExit || mbRun; });
    }
}
