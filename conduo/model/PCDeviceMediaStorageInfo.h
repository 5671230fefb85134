#pragma once
// The bytes one media type occupies on a storage.
#include "PCRecord.h"

class PCDeviceMediaStorageInfo : public PCRecord
{
    // The media type (1 music, 2 gallery, 5 documents; other types have size 0).
    PC_READONLY_FIELD(qint32, storageType, setStorageType)
    PC_READONLY_FIELD(quint64, storageSize, setStorageSize)

public:
    PCDeviceMediaStorageInfo(qint32 type, quint64 size);
};

using PCDeviceMediaStorageInfoPtr = std::shared_ptr<PCDeviceMediaStorageInfo>;
