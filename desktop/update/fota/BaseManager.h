#pragma once
// The common base of the firmware engine's step managers: a cancel mark, the
// registry key of the phone the step works on and the last error. The last
// error is written by the step's thread and read by the windows on the main
// thread: it is shared, so a reader keeps a valid error while the step
// records the next one.
#include "OBLError.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class BaseManager
{
public:
    virtual ~BaseManager() = default;

    // Starts the manager's step for the phone; the base does nothing.
    virtual bool process(const QString& key) { (void)key; return true; }
    // Asks the running step to stop; the base agrees.
    virtual bool cancell() { return true; }

    // Null when none was recorded yet; never cleared once set.
    std::shared_ptr<const OBLError> m_lastError() const
    {
        const std::scoped_lock lock(m_stateMutex);
        return m_error;
    }
    void setM_lastError(const OBLError& error)
    {
        auto shared = std::make_shared<const OBLError>(error);
        const std::scoped_lock lock(m_stateMutex);
        m_error = std::move(shared);
    }
    QString _devSN() const
    {
        const std::scoped_lock lock(m_stateMutex);
        return m_devSN;
    }
    void set_devSN(const QString& key)
    {
        const std::scoped_lock lock(m_stateMutex);
        m_devSN = key;
    }
    bool isCancelled() const { return cancelled.load(); }

protected:
    std::atomic<bool> cancelled{false};

private:
    mutable std::mutex m_stateMutex;
    QString m_devSN;
    std::shared_ptr<const OBLError> m_error;
};
