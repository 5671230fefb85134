#include "PCMapPool.h"

#include "OBLSingleton.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "VLResultSet.h"

std::shared_ptr<PCMapPool> PCMapPool::sharedPCMapPool()
{
    return OBLSingleton<PCMapPool>::instance();
}

PCSyncDevicePtr PCMapPool::usablePhone(bool needsDatabase)
{
    PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    if (!phone)
        return nullptr;
    const PCDevicePtr device = phone->device();
    if (!device || !device->available() || phone->deviceStorage().isEmpty())
        return nullptr;
    if (needsDatabase && !phone->deviceOperation()->deviceSyncDatabase())
        return nullptr;
    return phone;
}

QString PCMapPool::fetchLocalDeviceMediaPath(const QString& mediaID) const
{
    if (mediaID.isEmpty() || !usablePhone())
        return {};
    const std::scoped_lock lock(m_localDeviceMediaLock);
    if (!m_localDeviceMediaTable)
        return {};
    return m_localDeviceMediaTable->value(mediaID);
}

QString PCMapPool::fetchLocalMediaPath(const QString& mediaID) const
{
    const PCSyncDevicePtr phone = mediaID.isEmpty() ? nullptr : usablePhone();
    if (!phone)
        return {};
    QString path;
    phone->deviceOperation()->deviceSyncDatabase()->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice where localFileID = ?"), {mediaID});
        if (rows && rows->next())
            path = rows->stringForColumn(QStringLiteral("localFilePath"));
    });
    return path;
}

void PCMapPool::loadLocalDeviceMediaTable()
{
    const PCSyncDevicePtr phone = usablePhone();
    if (!phone)
        return;
    // Read unlocked into a new table; only the swap holds the lock.
    QHash<QString, QString> table;
    phone->deviceOperation()->deviceSyncDatabase()->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("SELECT * FROM localDevice"));
        while (rows && rows->next()) {
            const QString path = rows->stringForColumn(QStringLiteral("deviceFilePath"));
            const QString id = rows->stringForColumn(QStringLiteral("localFileID"));
            if (!path.isNull() && !id.isNull())
                table.insert(id, path);
        }
    });
    const std::scoped_lock lock(m_localDeviceMediaLock);
    m_localDeviceMediaTable = std::move(table);
}

bool PCMapPool::isLocalDeviceMediaMapTableEmpty() const
{
    const std::scoped_lock lock(m_localDeviceMediaLock);
    return !m_localDeviceMediaTable || m_localDeviceMediaTable->isEmpty();
}

void PCMapPool::updateLocalDeviceMediaPath(const QString& mediaID, const QString& deviceFilePath)
{
    if (mediaID.isEmpty() || deviceFilePath.isEmpty())
        return;
    const std::scoped_lock lock(m_localDeviceMediaLock);
    if (m_localDeviceMediaTable)
        m_localDeviceMediaTable->insert(mediaID, deviceFilePath);
}

void PCMapPool::deleteLocalDeviceMediaPath(const QString& mediaID, const QString& deviceFilePath)
{
    const std::scoped_lock lock(m_localDeviceMediaLock);
    if (!m_localDeviceMediaTable)
        return;
    if (!mediaID.isEmpty()) {
        m_localDeviceMediaTable->remove(mediaID);
        return;
    }
    if (deviceFilePath.isEmpty())
        return;
    m_localDeviceMediaTable->removeIf([&](const auto& entry) { return entry.value() == deviceFilePath; });
}
