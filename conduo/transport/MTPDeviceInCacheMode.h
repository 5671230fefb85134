#pragma once
// The second MTP device variant: libmtp's caching mode, and each storage
// scanned whole into the tree at its first listing. Nothing creates it; it
// answers the same interface.
#include "MTPDevice.h"

#include <QHash>

class MTPDeviceInCacheMode : public MTPDevice
{
public:
    using MTPDevice::MTPDevice;

    bool openDevice(const MtpRawDevice& entry) override;
    MTPFile* getFilesAndFoldersInFolder(MTPFile* folder, const MTPDeviceStorageInfoPtr& storage) override;
    MTPFile* createFolder(const QString& name, MTPFile* parent, const MTPDeviceStorageInfoPtr& storage) override;
    void disableDevice(double timestamp, bool closeApp) override;

    bool scanWholeStorage(const MTPDeviceStorageInfoPtr& storage);

private:
    void scanFoldersInFolder(MTPFile* folder, const MTPDeviceStorageInfoPtr& storage);
    bool scanFilesInFolder(MTPFile* folder, const MTPDeviceStorageInfoPtr& storage);
    static void appendChild(MTPFile* folder, MTPFile* node);

    // libmtpFolders: each scanned storage's folder records.
    QHash<quint32, QList<MtpObject>> m_libmtpFolders;
    // libmtpFiles: every file record of the device, fetched once.
    std::optional<QList<MtpObject>> m_libmtpFiles;
};
