#pragma once
// One MTP storage of a phone and the cached tree of its files. The tree is
// read and changed under the device's processLock only.
#include "MTPFile.h"
#include "PCDeviceStorageInfo.h"

#include <memory>
#include <memory_resource>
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

    // libMTPFileCache: a new node of a file record, or of a folder record
    // (MTPFolder), that the storage owns.
    MTPFile* makeNode(const MtpObject& record);
    MTPFile* makeFolderNode(const MtpObject& folder);
    // Drops (destroys) a node of this storage.
    void drop(MTPFile* node);
    qsizetype nodeCount() const { return qsizetype(m_libMTPFileCache.size()); }

private:
    MTPFile* keep(MTPFile* node);

    quint32 m_storageID = 0;
    std::unique_ptr<MTPFile> m_root;
    // A listing makes thousands of nodes at once and a storage drops them
    // all together: they come from pooled blocks, not one allocation each.
    std::pmr::unsynchronized_pool_resource m_nodePool;
    std::vector<MTPFile*> m_libMTPFileCache;
};

using MTPDeviceStorageInfoPtr = std::shared_ptr<MTPDeviceStorageInfo>;
