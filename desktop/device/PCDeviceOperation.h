#pragma once
// The sync engine of one connected phone. So far it carries the phone's
// sync database, which the library's status computation reads through it.
#include <memory>
#include <mutex>

class PCDeviceSyncDatabase;
class PCSyncDevice;

class PCDeviceOperation
{
public:
    explicit PCDeviceOperation(PCSyncDevice* syncDevice) : m_syncDevice(syncDevice) {}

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

private:
    PCSyncDevice* m_syncDevice = nullptr;
    mutable std::mutex m_lock;
    std::shared_ptr<PCDeviceSyncDatabase> m_deviceSyncDatabase;
};
