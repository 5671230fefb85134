#pragma once
// The channel through which a ripper thread calls its rip task. Every call
// is carried out on the main thread while the ripper waits for it. The task
// closes the channel after the ripper's final report, or when it goes: from
// then on every call is refused at once (a refused shouldStop answers yes),
// and a ripper waiting for a call is let go, so that the main thread never
// waits for a ripper that waits for it.
//
// Each opening carries the task's generation number; a call that reaches
// the main thread after the task opened a newer channel, or closed this
// one, is refused there too.
#include "PCTaskMethods.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class PCCDRipTask;

class PCCDRipConnection : public PCTaskMethods, public std::enable_shared_from_this<PCCDRipConnection>
{
public:
    PCCDRipConnection(std::weak_ptr<PCCDRipTask> task, uint64_t generation);
    ~PCCDRipConnection() override;

    // The ripper's side, on its thread.
    QList<PCCDSectorRange> sectors() const override;
    QString deviceName() const override;
    void ripperReady(PCCDRipper& ripper) override;
    void setStarted(bool started) override;
    void updateProgress(float percent) override;
    bool shouldStop() const override;
    void setStopped(bool stopped) override;
    void setCompleted(bool completed) override;
    void setFailed(const QString& reason) override;

    uint64_t generation() const { return m_generation; }
    // Main thread.
    void close();
    bool isClosed() const;

    // Starts a ripper thread on the channel. The threads are owned here,
    // not by their tasks: a task may go while its ripper finishes a chunk.
    static void startRipper(const std::shared_ptr<PCCDRipConnection>& connection);
    // Main thread, at quit and at the end of a test: closes every open
    // channel, then waits for the ripper threads, each of which ends at its
    // next call.
    static void closeAllAndWait();
    static int runningRippers();

private:
    // False when refused.
    bool call(const std::function<void(PCCDRipTask&)>& step) const;

    const std::weak_ptr<PCCDRipTask> m_task;
    const uint64_t m_generation;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_wake;
    bool m_closed = false;
};
