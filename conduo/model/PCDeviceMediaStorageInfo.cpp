#include "PCDeviceMediaStorageInfo.h"

PCDeviceMediaStorageInfo::PCDeviceMediaStorageInfo(qint32 type, quint64 size)
{
    setStorageType(type);
    setStorageSize(size);
}
