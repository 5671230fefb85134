#include "MTPDeviceStorageInfo.h"

#include "PCMediaPath.h"

#include "PCLogControl.h"

MTPDeviceStorageInfo::MTPDeviceStorageInfo(const MtpStorage& storage) : m_storageID(storage.id)
{
    MtpObject rootRecord;
    rootRecord.itemId = rootItemID;
    rootRecord.storageId = storage.id;
    rootRecord.name = QStringLiteral("/");
    m_root = std::make_unique<MTPFile>(rootRecord);
    setStorageSize(storage.maxCapacity);
    setFreeSize(storage.freeSpaceInBytes);
    if (storage.storageType == fixedRam || storage.storageType == removableRam) {
        setStorageType(storage.storageType == fixedRam ? internalStorageKey : externalStorageKey);
        if (storage.volumeIdentifier.isEmpty()) {
            PCLogControl::outputLog("Error: Cannot get the VolumeIdentifier of device");
        } else {
            QString mountPoint = storage.volumeIdentifier;
            mountPoint.replace(QStringLiteral("##"), QStringLiteral("/")).replace(u'\\', u'/');
            setMountPoint(mountPoint);
        }
    }
    PCLogControl::outputLog(
        "----------- initWithMTPStorage storageID[%d], storageType[%s], mountPoint[%s], size[%ld],free[%ld]",
        int(m_storageID), qUtf8Printable(storageType()), qUtf8Printable(mountPoint()), long(storageSize()),
        long(freeSize()));
}

MTPDeviceStorageInfo::~MTPDeviceStorageInfo()
{
    std::pmr::polymorphic_allocator<> nodes(&m_nodePool);
    for (MTPFile* node : m_libMTPFileCache)
        nodes.delete_object(node);
}

void MTPDeviceStorageInfo::setSizes(quint64 storageSize, quint64 freeSize)
{
    setStorageSize(storageSize);
    setFreeSize(freeSize);
}

qsizetype MTPDeviceStorageInfo::ownsDevicePath(const QString& devicePath) const
{
    const QString& mount = mountPoint();
    if (mount.isEmpty() || !PCPathHasPrefix(devicePath, mount))
        return 0;
    return mount.size();
}

// Both kinds share one block size, so that either returns to the same pool.
static_assert(sizeof(MTPFolder) == sizeof(MTPFile));

MTPFile* MTPDeviceStorageInfo::makeNode(const MtpObject& record)
{
    return keep(std::pmr::polymorphic_allocator<>(&m_nodePool).new_object<MTPFile>(record));
}

MTPFile* MTPDeviceStorageInfo::makeFolderNode(const MtpObject& folder)
{
    return keep(std::pmr::polymorphic_allocator<>(&m_nodePool).new_object<MTPFolder>(folder));
}

MTPFile* MTPDeviceStorageInfo::keep(MTPFile* node)
{
    node->cacheIndex = m_libMTPFileCache.size();
    m_libMTPFileCache.push_back(node);
    return node;
}

void MTPDeviceStorageInfo::drop(MTPFile* node)
{
    const std::size_t index = node->cacheIndex;
    if (index >= m_libMTPFileCache.size() || m_libMTPFileCache[index] != node)
        return;
    // The last node takes the dropped one's place.
    if (index + 1 != m_libMTPFileCache.size()) {
        m_libMTPFileCache[index] = m_libMTPFileCache.back();
        m_libMTPFileCache[index]->cacheIndex = index;
    }
    m_libMTPFileCache.pop_back();
    std::pmr::polymorphic_allocator<>(&m_nodePool).delete_object(node);
}
