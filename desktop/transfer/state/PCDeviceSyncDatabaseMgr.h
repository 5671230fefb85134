#pragma once
// The sync databases of every phone ever connected: each existing file is
// opened when the manager is made, and a phone's file is made at its first
// openDeviceDB().
#include "PCDeviceSyncDatabase.h"
#include <QList>
#include <memory>
#include <mutex>

class PCDeviceSyncDatabaseMgr
{
public:
    PCDeviceSyncDatabaseMgr();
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

private:
    mutable std::mutex m_lock;
    QList<PCDeviceSyncDatabasePtr> m_deviceDBArray;
};
