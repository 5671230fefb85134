#include "WifiDeviceStorageInfo.h"

#include "WSFileService_VolumeEx.h"

WifiDeviceStorageInfo::WifiDeviceStorageInfo(const WSFileService_VolumeEx& volume, const QString& type)
    : PCDeviceStorageInfo(volume.mountPoint(), type, quint64(qMax<qint64>(volume.size(), 0)))
{
}
