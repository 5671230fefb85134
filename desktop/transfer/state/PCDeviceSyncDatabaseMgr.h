#pragma once
// The sync databases of every phone ever connected: each existing file is
// opened when the manager is made, and a phone's file is made at its first
// openDeviceDB().
#include "PCDeviceSyncDatabase.h"
#include <QList>
#include <functional>
#include <memory>
#include <mutex>

class OBLOperationQueue;

class PCDeviceSyncDatabaseMgr
{
public:
    PCDeviceSyncDatabaseMgr();
    // Joins a settings write that runs; one that waits is dropped.
    ~PCDeviceSyncDatabaseMgr();
    PCDeviceSyncDatabaseMgr(const PCDeviceSyncDatabaseMgr&) = delete;
    PCDeviceSyncDatabaseMgr& operator=(const PCDeviceSyncDatabaseMgr&) = delete;
    static std::shared_ptr<PCDeviceSyncDatabaseMgr> sharedPCDeviceSyncDatabaseMgr();

    // The open database of the phone; null for an empty or unknown UUID.
    PCDeviceSyncDatabasePtr deviceDB(const QString& deviceUUID) const;
    // The open database, else a new one (the file made when absent).
    PCDeviceSyncDatabasePtr openDeviceDB(const QString& deviceUUID);
    static PCDeviceSyncDatabasePtr openDeviceDBForDevice(const QString& deviceUUID)
    {
        return sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(deviceUUID);
    }
    // In the order they were opened.
    QList<PCDeviceSyncDatabasePtr> deviceDBArray() const;

    // A settings page's save of the phone's storage and sync mode (the
    // values as they are now), opened and written on the manager's own lane,
    // one after another: while a sync holds the file SQLite waits for it (up
    // to ten seconds), which a page's thread must not. `written`, when given,
    // runs on the main thread afterwards with the result.
    void saveSyncDeviceSetting(const PCSyncDevice& syncDevice, std::function<void(bool written)> written = {});

private:
    mutable std::mutex m_lock;
    QList<PCDeviceSyncDatabasePtr> m_deviceDBArray;
    // Made at the first save.
    std::mutex m_settingWritesLock;
    std::unique_ptr<OBLOperationQueue> m_settingWrites;
};
