#pragma once
// The application's wrapper of one connected phone: its device object, its
// connection state, the storage in use and its sync engine.
#include "PCDeviceMediaData.h"
#include "PCDeviceOperation.h"
#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

class PCDevice;
using PCDevicePtr = std::shared_ptr<PCDevice>;

class PCSyncDevice
{
public:
    PCSyncDevice();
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
    // The model name reported at detection.
    QString deviceFirstName() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceFirstName;
    }
    void setDeviceFirstName(const QString& value)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceFirstName = value;
    }
    // The display name (as stored: encoded in the sync database).
    QString deviceName() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceName;
    }
    void setDeviceName(const QString& value)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceName = value;
    }
    // The plain name shown to the user.
    QString deviceCommonName() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceCommonName;
    }
    void setDeviceCommonName(const QString& value)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceCommonName = value;
    }
    // 1: synchronise when the phone connects.
    qint32 deviceSyncMode() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceSyncMode;
    }
    void setDeviceSyncMode(qint32 value)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceSyncMode = value;
    }
    // Mount point of the internal storage; empty when none.
    QString devicePhone_MP() const
    {
        const std::scoped_lock lock(m_lock);
        return m_devicePhone_MP;
    }
    void setDevicePhone_MP(const QString& value)
    {
        const std::scoped_lock lock(m_lock);
        m_devicePhone_MP = value;
    }
    // Mount point of the SD card; empty when none.
    QString deviceSD_MP() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceSD_MP;
    }
    void setDeviceSD_MP(const QString& value)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceSD_MP = value;
    }
    // Six rows, always: 0 music, 1 gallery, 2 contacts, 3 calendar,
    // 4 documents, 5 bookmarks.
    const QList<PCDeviceMediaDataPtr>& deviceMediaDataArray() const { return m_deviceMediaDataArray; }
    // 0 waiting, 1 detected, 2 ready, 3 mounted, 4 syncing, 5 syncing playlists.
    qint32 deviceState() const { return m_deviceState.load(); }
    void setDeviceState(qint32 state) { m_deviceState.store(state); }
    const std::shared_ptr<PCDeviceOperation>& deviceOperation() const { return m_deviceOperation; }

    // Set by the device manager's connect and mount steps; read from any thread.
    // The phone's playlist file could be updated at connect.
    bool deviceM3U() const { return m_deviceM3U.load(); }
    void setDeviceM3U(bool value) { m_deviceM3U.store(value); }
    // Applications on the computer hold the phone's USB device.
    bool deviceConfilct() const { return m_deviceConfilct.load(); }
    void setDeviceConfilct(bool value) { m_deviceConfilct.store(value); }
    // No sync database existed for the phone before this connection.
    bool newDevice() const { return m_newDevice.load(); }
    void setNewDevice(bool value) { m_newDevice.store(value); }
    // The text shown for the phone.
    QString deviceDesc() const
    {
        const std::scoped_lock lock(m_lock);
        return m_deviceDesc;
    }
    void setDeviceDesc(const QString& value)
    {
        const std::scoped_lock lock(m_lock);
        m_deviceDesc = value;
    }

private:
    mutable std::mutex m_lock;
    PCDevicePtr m_device;
    QString m_deviceUUID;
    QString m_deviceStorage = QStringLiteral("");
    QString m_deviceFirstName;
    QString m_deviceName;
    QString m_deviceCommonName;
    qint32 m_deviceSyncMode = 0;
    QString m_devicePhone_MP;
    QString m_deviceSD_MP;
    std::atomic<qint32> m_deviceState{0};
    std::atomic<bool> m_deviceM3U{false};
    std::atomic<bool> m_deviceConfilct{false};
    std::atomic<bool> m_newDevice{false};
    QString m_deviceDesc;
    const QList<PCDeviceMediaDataPtr> m_deviceMediaDataArray;
    const std::shared_ptr<PCDeviceOperation> m_deviceOperation;
};
using PCSyncDevicePtr = std::shared_ptr<PCSyncDevice>;
