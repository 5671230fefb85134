#include "PCDeviceSyncDatabaseMgr.h"

#include "OBLSingleton.h"
#include "PCLogControl.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

PCDeviceSyncDatabaseMgr::PCDeviceSyncDatabaseMgr()
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/DeviceDB"));
    const QFileInfoList entries = folder.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.suffix() != QLatin1String("db3"))
            continue;
        PCDeviceSyncDatabasePtr database = PCDeviceSyncDatabase::initWithPath(entry.filePath());
        // A file without its settings table is not a phone's database we can
        // use; it is left out and never deleted.
        if (database && database->isOpen() && database->tableExists(QStringLiteral("deviceSync")))
            m_deviceDBArray.append(database);
    }
}

std::shared_ptr<PCDeviceSyncDatabaseMgr> PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()
{
    return OBLSingleton<PCDeviceSyncDatabaseMgr>::instance();
}

PCDeviceSyncDatabasePtr PCDeviceSyncDatabaseMgr::deviceDB(const QString& deviceUUID) const
{
    PCLogControl::outputLog("deviceDB:deviceUUID[%s]", qPrintable(deviceUUID));
    if (deviceUUID.isEmpty())
        return nullptr;
    const std::scoped_lock lock(m_lock);
    for (const PCDeviceSyncDatabasePtr& database : m_deviceDBArray) {
        if (database->deviceUUID() == deviceUUID)
            return database;
    }
    return nullptr;
}

PCDeviceSyncDatabasePtr PCDeviceSyncDatabaseMgr::openDeviceDB(const QString& deviceUUID)
{
    if (deviceUUID.isEmpty())
        return nullptr;
    // Held while a new phone's file is made, so one phone gets one object.
    const std::scoped_lock lock(m_lock);
    for (const PCDeviceSyncDatabasePtr& database : m_deviceDBArray) {
        if (database->deviceUUID() == deviceUUID)
            return database;
    }
    PCDeviceSyncDatabasePtr database = PCDeviceSyncDatabase::initWithDeviceID(deviceUUID);
    if (!database || !database->isOpen())
        return nullptr;
    m_deviceDBArray.append(database);
    return database;
}

QList<PCDeviceSyncDatabasePtr> PCDeviceSyncDatabaseMgr::deviceDBArray() const
{
    const std::scoped_lock lock(m_lock);
    return m_deviceDBArray;
}
