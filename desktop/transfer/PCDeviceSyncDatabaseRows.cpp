// The row operations of the phone's sync database: settings, playlists,
// thumbnails and imported media.
#include "PCDeviceSyncDatabase.h"

#include "PCSyncDevice.h"

bool PCDeviceSyncDatabase::updateSyncDevice(PCSyncDevice&)
{
    return false;
}

bool PCDeviceSyncDatabase::insertDeviceSyncTable(PCSyncDevice&)
{
    return false;
}

void PCDeviceSyncDatabase::repairDeviceSyncTable(PCSyncDevice&) {}

void PCDeviceSyncDatabase::backupSyncDeviceSetting(const PCSyncDevice&) {}

void PCDeviceSyncDatabase::backupSyncDevice(const PCSyncDevice&) {}

std::shared_ptr<PCSyncDevice> PCDeviceSyncDatabase::fetchDeviceSync()
{
    return nullptr;
}

void PCDeviceSyncDatabase::updateSyncDeviceStorage(PCSyncDevice&) {}

bool PCDeviceSyncDatabase::createDevicePlaylist(const QString&, const QString&, double, double, qint64)
{
    return false;
}

bool PCDeviceSyncDatabase::backupSyncDeviceDB()
{
    return false;
}

QVariantMap PCDeviceSyncDatabase::getThumbnail(const QString&)
{
    return {};
}

bool PCDeviceSyncDatabase::insertThumbnail(const QString&, qint32, qint32, const QString&)
{
    return false;
}

void PCDeviceSyncDatabase::updateThumbnail(const QString&, qint32, qint32, const QString&) {}

void PCDeviceSyncDatabase::deleteThumbnail(const QString&) {}

bool PCDeviceSyncDatabase::isMediaOut(const QString&, qint32, qint64)
{
    return false;
}

bool PCDeviceSyncDatabase::addMediaOut(const QString&, qint32, qint64)
{
    return false;
}
