#pragma once
// One storage area of a phone. The transports derive their own storage
// records from it and fill these four fields; callers only read them.
#include "PCRecord.h"

class PCDeviceStorageInfo : public PCRecord
{
    PC_READONLY_FIELD(QString, mountPoint, setMountPoint)
    // "internalStorage" or "externalStorage": also the key under which the
    // device object holds the storage.
    PC_READONLY_FIELD(QString, storageType, setStorageType)
    PC_READONLY_FIELD(quint64, storageSize, setStorageSize)
    PC_READONLY_FIELD(quint64, freeSize, setFreeSize)

public:
    PCDeviceStorageInfo() = default;
    PCDeviceStorageInfo(const QString& mountPoint, const QString& storageType, quint64 storageSize = 0,
                        quint64 freeSize = 0);
};

using PCDeviceStorageInfoPtr = std::shared_ptr<PCDeviceStorageInfo>;

inline const QString internalStorageKey = QStringLiteral("internalStorage");
inline const QString externalStorageKey = QStringLiteral("externalStorage");
inline const QString defaultStorageKey = QStringLiteral("defaultStorage");
