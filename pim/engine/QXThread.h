#pragma once
// A worker thread named "QX-Thread" that calls mainFunction() while it
// runs. The subclass waits for work on m_wakeCondition (under m_mutex) and
// is woken by wake(); exitThread() ends and joins the thread.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class QXThread
{
public:
    QXThread() = default;
    virtual ~QXThread();
    QXThread(const QXThread&) = delete;
    QXThread& operator=(const QXThread&) = delete;

    // Starts the worker unless it runs.
    void startThread();
    // Sets mbExit, wakes the worker and joins it.
    void exitThread();
    void setStatus(bool run);

protected:
    // The worker's body; returns when mbExit is set.
    virtual void mainFunction() {}
    void wake();

    std::mutex m_mutex;
    std::condition_variable m_wakeCondition;
    std::atomic<bool> mbRun{true};
    std::atomic<bool> mbExit{false};

private:
    void run();

    std::thread m_thread;
};
