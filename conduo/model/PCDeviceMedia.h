#pragma once
// A host file and its copy on the phone: the unit of the media operations.
#include "PCRecord.h"

class PCDeviceMedia : public PCRecord
{
    // The host library's identifier (null when the item is not from it).
    PC_FIELD(QString, mediaID, setMediaID)
    // 1 music, 2 gallery, 5 documents.
    PC_FIELD(qint32, type, setType)
    PC_FIELD(bool, isInDB, setIsInDB)
    PC_FIELD(QString, hostMediaPath, setHostMediaPath)
    // A path beginning with "@" is relative to the media folder of its type.
    PC_FIELD(QString, deviceMediaPath, setDeviceMediaPath)
    PC_FIELD(QDateTime, hostMediaModifiedDate, setHostMediaModifiedDate)
    PC_FIELD(QDateTime, deviceMediaModifiedDate, setDeviceMediaModifiedDate)
    PC_FIELD(quint64, size, setSize)

public:
    // Any media record, songs included, with exactly the same device path;
    // a record without one equals no other record.
    bool isEqual(const PCRecord& other) const override;
    std::size_t hash() const override;
    QString description() const override;
};

using PCDeviceMediaPtr = std::shared_ptr<PCDeviceMedia>;
