#pragma once
// The application's wrapper of one connected phone: its device object, its
// connection state, the storage in use and its sync engine.
#include "PCDeviceOperation.h"
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

class PCDevice;
using PCDevicePtr = std::shared_ptr<PCDevice>;

class PCSyncDevice
{
public:
    PCSyncDevice() : m_deviceOperation(std::make_shared<PCDeviceOperation>(this)) {}
    // device and deviceUUID from the framework's device.
    explicit PCSyncDevice(const PCDevicePtr& device);
    PCSyncDevice(const PCSyncDevice&) = delete;
    PCSyncDevice& operator=(const PCSyncDevice&) = delete;

    PCDevicePtr device() const
    {
        const std::scoped_lock lock(m_lock);
        return m_device;
    }
    void setDevice(const PCDevicePtr& device)
    {
        const std::scoped_lock lock(m_lock);
        m_device = device;
    }
    QString deviceUUID() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceUUID;
    }
    void setDeviceUUID(const QString& uuid)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceUUID = uuid;
    }
    // "internalStorage" or "externalStorage"; empty without a usable storage.
    QString deviceStorage() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceStorage;
    }
    void setDeviceStorage(const QString& storage)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceStorage = storage;
    }
    // 0 waiting, 1 detected, 2 ready, 3 mounted, 4 syncing, 5 syncing playlists.
    qint32 deviceState() const { return m_deviceState.load(); }
    void setDeviceState(qint32 state) { m_deviceState.store(state); }
    const std::shared_ptr<PCDeviceOperation>& deviceOperation() const { return m_deviceOperation; }

private:
    mutable std::mutex m_lock;
    PCDevicePtr m_device;
    QString m_deviceUUID;
    QString m_deviceStorage = QStringLiteral("");
    std::atomic<qint32> m_deviceState{0};
    const std::shared_ptr<PCDeviceOperation> m_deviceOperation;
};
using PCSyncDevicePtr = std::shared_ptr<PCSyncDevice>;
