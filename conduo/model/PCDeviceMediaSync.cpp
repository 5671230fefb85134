// Synchronising host media onto the phone, in both generations.
#include "PCDevice.h"

bool PCDevice::syncMedia(const QList<PCDeviceMediaPtr>&, const PCDeviceStorageInfoPtr&, qint64, qint64,
                         DeviceMediaSyncDelegate*, const QVariant&)
{
    return false;
}

bool PCDevice::syncMedia(const QList<PCDeviceMediaPtr>&, const QString&, DeviceMediaSyncDelegate*, const QVariant&)
{
    return false;
}

PCMediaSyncOperationPtr PCDevice::syncTest2(const PCDeviceMediaPtr&, const QString&)
{
    return nullptr;
}

bool PCDevice::syncMedia2(const QList<PCDeviceMediaPtr>&, const QString&, DeviceMediaSyncDelegate*, const QVariant&)
{
    return false;
}
