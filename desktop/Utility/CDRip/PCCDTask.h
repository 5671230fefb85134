#pragma once
// The state a CD task shares with the worker driving it (the ripper or an
// encoder, on their own thread): flags and percent are atomic; what the task
// tells its delegate is handed to the main thread.
#include "PCTaskMethods.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class PCCDTask : public PCTaskMethods, public std::enable_shared_from_this<PCCDTask>
{
public:
    bool started() const { return m_started; }
    bool stopped() const { return m_stopped; }
    bool completed() const { return m_completed; }
    bool failed() const { return m_failed; }
    float percentComplete() const { return m_percentComplete; }
    void setPercentComplete(float percent) { m_percentComplete = percent; }
    int64_t tag() const { return m_tag; }
    void setTag(int64_t tag) { m_tag = tag; }
    void setShouldStop(bool stop) { m_shouldStop = stop; }

    void setStarted(bool started) override { m_started = started; }
    void updateProgress(float percent) override { setPercentComplete(percent); }
    bool shouldStop() const override { return m_shouldStop; }
    void setStopped(bool stopped) override { m_stopped = stopped; }
    void setCompleted(bool completed) override { m_completed = completed; }
    // A failure ends the task as stopped, marked failed.
    void setFailed(const QString& reason) override;

    // While the work runs, asks the worker to stop; otherwise marks the task stopped.
    virtual void stop();

protected:
    void noteFailure() { m_failed = true; }
    // Runs `step` on the main thread while the task still exists.
    void onMainThread(std::function<void()> step);

private:
    std::atomic<bool> m_started = false;
    std::atomic<bool> m_stopped = false;
    std::atomic<bool> m_completed = false;
    std::atomic<bool> m_shouldStop = false;
    std::atomic<bool> m_failed = false;
    std::atomic<float> m_percentComplete = 0;
    std::atomic<int64_t> m_tag = 0;
};
