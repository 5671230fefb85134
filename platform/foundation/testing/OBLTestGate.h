#pragma once
// Holds a body running on another thread until the test opens the gate, and
// lets the test wait until a body has reached it.
#include <condition_variable>
#include <mutex>

class OBLTestGate
{
public:
    void open()
    {
        const std::scoped_lock lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    // Called by the body: marks it entered and waits until the gate is open.
    void pass()
    {
        std::unique_lock lock(m_mutex);
        m_entered = true;
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return m_open; });
    }
    void waitEntered()
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [&] { return m_entered; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
    bool m_entered = false;
};
