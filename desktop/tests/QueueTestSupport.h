#pragma once
// What the queue and task tests share: a gate that holds an operation
// body until the test opens it, a wait that keeps the main thread's queued
// work running, and a library-operations double that records rescans.
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "OBLTestGate.h"
#include "PCMediaOperation.h"
#include "QVOBLTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <memory>

namespace queuetest {

using Gate = OBLTestGate;

// Runs the main thread's queued work until the condition holds (true) or
// ten seconds passed (false).
inline bool spinUntil(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return true;
}

// Lets queued main-thread work run for a moment (for "nothing happens").
inline void settle()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        OBLMainThread::runPending();
    }
}

// A task of a given type whose body waits at a gate (when given).
class GatedTask : public QVOBLTask
{
public:
    explicit GatedTask(qint32 type, std::shared_ptr<Gate> gate = nullptr, QString description = {})
        : QVOBLTask(type), m_gate(std::move(gate)), m_description(std::move(description))
    {
    }
    std::atomic<bool> ran{false};
    QString taskDescription() const override { return m_description; }

protected:
    void main() override
    {
        ran.store(true);
        if (m_gate)
            m_gate->pass();
    }

private:
    std::shared_ptr<Gate> m_gate;
    QString m_description;
};

// Counts rescans; with a queue hook it queues a refresh task (type 6), as
// the library's import operations do.
class RecordingMediaOperation : public PCMediaOperation
{
public:
    std::atomic<int> rescans{0};
    std::function<void()> onRescan;

    static std::shared_ptr<RecordingMediaOperation> install()
    {
        auto double_ = std::make_shared<RecordingMediaOperation>();
        OBLSingleton<PCMediaOperation>::replace(double_);
        return double_;
    }

    bool refreshLibrary() override
    {
        ++rescans;
        if (onRescan)
            onRescan();
        return true;
    }
};

} // namespace queuetest
