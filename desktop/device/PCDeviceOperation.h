#pragma once
// The sync engine of one connected phone. So far it carries the phone's
// sync database, which the library's status computation reads through it,
// and the entries its phone and the device manager call; the engine's
// steps come later.
#include "PCDeviceOperationDelegate.h"
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

class PCDeviceSyncDatabase;
class PCSyncDevice;
class SyncOp;

class PCDeviceOperation
{
public:
    // initWithSyncDevice: the phone, which is also its delegate.
    explicit PCDeviceOperation(PCSyncDevice* syncDevice) : m_syncDevice(syncDevice) {}
    virtual ~PCDeviceOperation() = default;

    PCSyncDevice* syncDevice() const { return m_syncDevice; }
    std::shared_ptr<PCDeviceSyncDatabase> deviceSyncDatabase() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceSyncDatabase;
    }
    void setDeviceSyncDatabase(std::shared_ptr<PCDeviceSyncDatabase> database)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceSyncDatabase = std::move(database);
    }
    // Not owned; the phone clears it before it lets the operation go.
    PCDeviceOperationDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(PCDeviceOperationDelegate* delegate) { m_delegate.store(delegate); }

    // Whether a synchronisation may start: always 1.
    qint32 syncTest();
    // A full synchronisation; the engine's steps are not built, so nothing runs.
    void syncDevice();
    // The whole synchronisation, on the queued task's thread: progress
    // through the task's setProcess unless its isCancel is set, which is
    // read between the steps.
    virtual void syncDeviceThread(SyncOp& task);
    // Returns at once when nothing runs.
    void stopSync();
    // The shown text while a synchronisation runs.
    void refreshDeviceDesc(const QString& text);
    // The progress of the media and PIM steps, 0 before any report.
    qint64 mediaProgress() const { return m_mediaProgress.load(); }
    qint64 pimProgress() const { return m_pimProgress.load(); }

private:
    PCSyncDevice* m_syncDevice = nullptr;
    std::atomic<PCDeviceOperationDelegate*> m_delegate{nullptr};
    mutable std::mutex m_lock;
    std::shared_ptr<PCDeviceSyncDatabase> m_deviceSyncDatabase;
    std::atomic<qint64> m_mediaProgress{0};
    std::atomic<qint64> m_pimProgress{0};
};
