#pragma once
// The frame of one full synchronisation of a phone: the sync bar and the
// held folder monitors around the sync engine's own work
// (syncDeviceThread), which reports through setProcess and reads isCancel
// between its steps.
#include "QVKeyedTask.h"

#include <atomic>
#include <memory>

class PCDeviceOperation;

class SyncOp : public QVKeyedTask
{
public:
    // initWithDelegate:; the engine is not kept alive by the task.
    explicit SyncOp(const std::shared_ptr<PCDeviceOperation>& delegate);

    std::shared_ptr<PCDeviceOperation> delegate() const { return m_delegate.lock(); }

    // Sets isCancel, then cancels as every task does.
    void cancel();
    bool isCancel() const { return m_isCancel.load() || isCancelled(); }

    // percent; the bar only moves forward within a run, at least 1 % shown.
    void setProcess(double percent);

protected:
    void main() override;

private:
    const std::weak_ptr<PCDeviceOperation> m_delegate;
    std::atomic<bool> m_isCancel{false};
    // The last fraction shown; below every fraction at the start of a run.
    std::mutex m_processLock;
    double m_processNum = -1.0;
};
