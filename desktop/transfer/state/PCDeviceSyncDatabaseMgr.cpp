#include "PCDeviceSyncDatabaseMgr.h"

#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCSyncDevice.h"
#include "PCLogControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QLatin1String kRepairCopyEnding("_bak.db3");

void removeSyncDatabaseFiles(const QString& path)
{
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
    QFile::remove(path);
}

// A repair copy is never a phone: when the repair stopped before its rename
// the copy completes it, else the copy is stale.
void settleRepairCopies(const QDir& folder)
{
    const QStringList copies = folder.entryList({QStringLiteral("*") + kRepairCopyEnding}, QDir::Files, QDir::Name);
    for (const QString& name : copies) {
        const QString copy = folder.filePath(name);
        const QString main = folder.filePath(name.chopped(kRepairCopyEnding.size()) + QStringLiteral(".db3"));
        if (QFileInfo::exists(main) || !QFile::rename(copy, main))
            removeSyncDatabaseFiles(copy);
    }
}

} // namespace

PCDeviceSyncDatabaseMgr::PCDeviceSyncDatabaseMgr()
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/DeviceDB"));
    settleRepairCopies(folder);
    const QFileInfoList entries = folder.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.suffix() != QLatin1String("db3") ||
            !PCDeviceSyncDatabase::isValidDeviceUUID(entry.completeBaseName()))
            continue;
        PCDeviceSyncDatabasePtr database = PCDeviceSyncDatabase::initWithPath(entry.filePath());
        if (!database || !database->isOpen())
            continue;
        if (database->tableExists(QStringLiteral("deviceSync")))
            m_deviceDBArray.append(database);
        else
            // Left out: a later openDeviceDB() of the phone opens the rebuilt file.
            database->repairDeviceDB();
    }
}

PCDeviceSyncDatabaseMgr::~PCDeviceSyncDatabaseMgr() = default;

void PCDeviceSyncDatabaseMgr::saveSyncDeviceSetting(const PCSyncDevice& syncDevice,
                                                    std::function<void(bool written)> written)
{
    const QString deviceUUID = syncDevice.deviceUUID();
    const QString deviceStorage = syncDevice.deviceStorage();
    const qint32 deviceSyncMode = syncDevice.deviceSyncMode();
    OBLOperationQueue* lane = nullptr;
    {
        const std::scoped_lock lock(m_settingWritesLock);
        if (!m_settingWrites) {
            m_settingWrites = std::make_unique<OBLOperationQueue>(QStringLiteral("PCDeviceSyncDatabaseMgr settings"));
            m_settingWrites->setMaxConcurrentOperationCount(1);
        }
        lane = m_settingWrites.get();
    }
    // The lane goes with the manager, which the work therefore may use.
    lane->addOperation([this, deviceUUID, deviceStorage, deviceSyncMode, written = std::move(written)] {
        const PCDeviceSyncDatabasePtr database = openDeviceDB(deviceUUID);
        const bool stored = database && database->backupSyncDeviceSetting(deviceUUID, deviceStorage, deviceSyncMode);
        if (!stored)
            PCLogControl::outputLog("saveSyncDeviceSetting: the settings of %s were not written",
                                    qPrintable(deviceUUID));
        if (written)
            OBLMainThread::async([written, stored] { written(stored); });
    });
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
    if (!PCDeviceSyncDatabase::isValidDeviceUUID(deviceUUID)) {
        PCLogControl::outputLogFormat(1, "deviceDB: refused device UUID[%s]", qPrintable(deviceUUID));
        return nullptr;
    }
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
    if (!PCDeviceSyncDatabase::isValidDeviceUUID(deviceUUID)) {
        PCLogControl::outputLogFormat(1, "openDeviceDB: refused device UUID[%s]", qPrintable(deviceUUID));
        return nullptr;
    }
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
