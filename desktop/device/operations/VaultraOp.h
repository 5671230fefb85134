#pragma once
// The queued task of one backup or restore of a phone: when it runs it
// hands the backup engine its delegate and the phone, and runs the job on
// the task queue's worker. Its cancel asks the user first.
#include "QVKeyedTask.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class BARManagerDelegate;
class PCDevice;

class VaultraOp : public QVKeyedTask
{
public:
    VaultraOp();

    bool isBackup() const { return m_isBackup.load(); }
    // Also the task's type, from the moment it is made: a queued backup
    // counts as one (102, a restore 103) before it runs, so a second one is
    // refused while the first waits.
    void setIsBackup(bool value);
    bool overWrite() const { return m_overWrite.load(); }
    void setOverWrite(bool value) { m_overWrite.store(value); }
    // The backup a restore puts back.
    QString deviceUUID() const;
    void setDeviceUUID(const QString& value);
    std::shared_ptr<PCDevice> device() const;
    void setDevice(const std::shared_ptr<PCDevice>& device);
    // Not owned.
    BARManagerDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(BARManagerDelegate* delegate) { m_delegate.store(delegate); }
    // What the delegate lives as long as (its phone). The engine reports to
    // the delegate by address, on the main thread, after its job: the job
    // holds the owner and lets go of it on the main thread once those
    // reports are handled. An owner that is already gone runs no job.
    void setDelegateOwner(std::weak_ptr<void> owner);

    // Main thread: confirms with the user, then cancels the engine and the
    // task. False when the user kept the run going.
    bool cancelWithConfirmation();
    // The progress bar's Stop (which has asked the user already): a running
    // job is cancelled in the engine too, which otherwise runs on.
    void cancelComplete() override;

protected:
    void main() override;

private:
    std::atomic<bool> m_isBackup{true};
    std::atomic<bool> m_overWrite{false};
    std::atomic<BARManagerDelegate*> m_delegate{nullptr};
    mutable std::mutex m_lock;
    QString m_deviceUUID;
    std::shared_ptr<PCDevice> m_device;
    std::weak_ptr<void> m_delegateOwner;
    bool m_hasDelegateOwner = false;
};
