#pragma once
// One storage of a mass-storage phone: the phone's volume (mount point, id
// from its marker file, whether the phone itself held it) and, once the
// desktop mounted the matching disk, where its volume is and which disk it
// is. The mount fields change on the disk threads; their accessors lock.
#include "PCDeviceStorageInfo.h"

#include <mutex>

class OBLError;
class VolumeService;
class WSFileService_VolumeEx;

class UMSDeviceStorageInfo : public PCDeviceStorageInfo
{
public:
    // initWithVolumeInfo:type: (type "internalStorage", "externalStorage" or null).
    UMSDeviceStorageInfo(const WSFileService_VolumeEx& volume, const QString& type);

    QString storageID() const { return m_storageID; }
    bool mounted() const;
    QString volumePath() const;
    void setVolumePath(const QString& path);
    QString bsdName() const;
    void setBsdName(const QString& name);
    void setSizes(quint64 size, quint64 freeSize);
    void setFree(quint64 freeSize);

    // Unmounts (never forced) and ejects the volume's disk. A volume in use
    // stays as it is and gives false; otherwise the mount fields clear.
    bool unmount(VolumeService& volumes, OBLError* error = nullptr);

    // A host path below volumePath as the phone path below mountPoint, and
    // the reverse; null when the path is not at or below the prefix (which
    // must be followed by "/" or end there; case is ignored).
    QString mapHostPath(const QString& hostPath) const;
    QString mapDevicePath(const QString& devicePath) const;

    // A volume id as compared: NUL bytes dropped, ASCII upper case, white
    // space and then "{" and "}" trimmed. Marker files and the phone's ids
    // both go through it.
    static QString normalisedVolumeID(const QByteArray& raw);

private:
    const QString m_storageID;
    mutable std::mutex m_lock;
    bool m_mounted = false;
    QString m_volumePath;
    QString m_bsdName;
};

using UMSDeviceStorageInfoPtr = std::shared_ptr<UMSDeviceStorageInfo>;
