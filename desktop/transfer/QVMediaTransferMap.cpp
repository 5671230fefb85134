#include "QVMediaTransferMap.h"

#include "OBLSingleton.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMapPool.h"
#include "VLResultSet.h"

std::shared_ptr<QVMediaTransferMap> QVMediaTransferMap::sharedQVMediaTransferMap()
{
    return OBLSingleton<QVMediaTransferMap>::instance();
}

void QVMediaTransferMap::updateMapPoolWhitHost(const QString& mediaID)
{
    PCMapPool::sharedPCMapPool()->updateMediaMapStatus(mediaID);
}

void QVMediaTransferMap::updateMapPoolWithDevice(const QString& devicePathPrefix)
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device || !device->available())
        return;
    const PCDeviceSyncDatabasePtr database =
        PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->deviceDB(phone->deviceUUID());
    if (!database)
        return;
    // The prefix is a literal: its own % and _ match only themselves.
    QString pattern = devicePathPrefix;
    pattern.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    pattern += u'%';
    database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
        auto rows = db.executeQuery(QStringLiteral("select * from LocalDevice where deviceFilePath like ? escape '\\'"),
                                    {pattern});
        QStringList ids;
        while (rows && rows->next()) {
            const QString id = rows->stringForColumn(QStringLiteral("localFileID"));
            if (!id.isEmpty())
                ids.append(id);
        }
        rows.close();
        for (const QString& id : std::as_const(ids))
            updateMapPoolWhitHost(id);
    });
}
