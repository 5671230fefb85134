#include "PCDeviceStorageInfo.h"

PCDeviceStorageInfo::PCDeviceStorageInfo(const QString& mountPoint, const QString& storageType,
                                         quint64 storageSize, quint64 freeSize)
{
    setMountPoint(mountPoint);
    setStorageType(storageType);
    setStorageSize(storageSize);
    setFreeSize(freeSize);
}
