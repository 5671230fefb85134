#pragma once
// One MTP storage of a phone and the cached tree of its files. The tree is
// read and changed under the device's processLock only.
#include "MTPFile.h"
#include "PCDeviceStorageInfo.h"

#include <memory>
#include <vector>

class MTPDeviceStorageInfo : public PCDeviceStorageInfo
{
public:
    static constexpr quint32 rootItemID = 0xFFFFFFFF;
    static constexpr quint16 fixedRam = 3;
    static constexpr quint16 removableRam = 4;

    // initWithMTPStorage:
    explicit MTPDeviceStorageInfo(const MtpStorage& storage);
    ~MTPDeviceStorageInfo() override;

    quint32 storageID() const { return m_storageID; }
    MTPFile* root() const { return m_root.get(); }
    void setSizes(quint64 storageSize, quint64 freeSize);

    // The mount point's length when the path is the mount point or continues
    // it at a "/" (ignoring case), else 0.
    qsizetype ownsDevicePath(const QString& devicePath) const;

    // libMTPFileCache: the storage owns the node from now on.
    MTPFile* adopt(std::unique_ptr<MTPFile> node);
    // Drops (destroys) a node of this storage.
    void drop(MTPFile* node);
    qsizetype nodeCount() const { return qsizetype(m_libMTPFileCache.size()); }

private:
    quint32 m_storageID = 0;
    std::unique_ptr<MTPFile> m_root;
    std::vector<std::unique_ptr<MTPFile>> m_libMTPFileCache;
};

using MTPDeviceStorageInfoPtr = std::shared_ptr<MTPDeviceStorageInfo>;
