#pragma once
// One entry of the phone's media store, used to map host files to the
// device files that hold the same media.
#include "PCRecord.h"

class DeviceMapMedia : public PCRecord
{
    PC_FIELD(QString, mId, setMId)
    PC_FIELD(QString, mName, setMName)
    PC_FIELD(QString, vFolder, setVFolder)
    PC_FIELD(QString, deviceMediaPath, setDeviceMediaPath)
    PC_FIELD(QString, hostMediaPath, setHostMediaPath)
    PC_FIELD(quint64, size, setSize)
    PC_FIELD(QDateTime, lastModifyDate, setLastModifyDate)

public:
    // Each stores the device path in precomposed form (NFC).
    static std::shared_ptr<DeviceMapMedia> initWithInfo(const QString& devicePath, quint64 mediaSize,
                                                        const QDateTime& mediaLastModifyDate);
    static std::shared_ptr<DeviceMapMedia> initWithInfo_h(const QString& hostPath, const QString& devicePath,
                                                          quint64 mediaSize, const QDateTime& mediaLastModifyDate);
    static std::shared_ptr<DeviceMapMedia> initWithInfo2(const QString& mId, const QString& mName,
                                                         const QString& vFolder, const QString& mediaFilePath,
                                                         quint64 mediaSize, const QDateTime& mediaLastModifyDate);

    // Another map record of the same size whose device file name (the last
    // path component, not empty) equals this one's ignoring case; the folders
    // do not count.
    bool isEqual(const PCRecord& other) const override;
    std::size_t hash() const override;
    QString description() const override;
};

using DeviceMapMediaPtr = std::shared_ptr<DeviceMapMedia>;
