#include "UMSDeviceStorageInfo.h"

#include "PCMediaPath.h"
#include "VolumeService.h"
#include "WSFileService_VolumeEx.h"

#include "PCLogControl.h"

#include <QDir>

namespace {

// The rest of path after prefix (without the "/"), when path is at or below
// it; null otherwise.
std::optional<QString> restBelow(const QString& path, const QString& prefix)
{
    if (prefix.isEmpty() || path.isEmpty())
        return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    QString base = QDir::cleanPath(prefix);
    if (!PCPathHasPrefix(clean, base))
        return std::nullopt;
    QString rest = clean.mid(base.size());
    while (rest.startsWith(u'/'))
        rest.remove(0, 1);
    return rest;
}

} // namespace

UMSDeviceStorageInfo::UMSDeviceStorageInfo(const WSFileService_VolumeEx& volume, const QString& type)
    : m_storageID(normalisedVolumeID(volume.nVolumeID().toUtf8())), m_mounted(volume.mounted())
{
    setMountPoint(volume.mountPoint());
    setStorageType(type);
    setStorageSize(quint64(std::max<qint64>(volume.size(), 0)));
}

bool UMSDeviceStorageInfo::mounted() const
{
    const std::scoped_lock lock(m_lock);
    return m_mounted;
}

QString UMSDeviceStorageInfo::volumePath() const
{
    const std::scoped_lock lock(m_lock);
    return m_volumePath;
}

void UMSDeviceStorageInfo::setVolumePath(const QString& path)
{
    const std::scoped_lock lock(m_lock);
    m_volumePath = path;
}

QString UMSDeviceStorageInfo::bsdName() const
{
    const std::scoped_lock lock(m_lock);
    return m_bsdName;
}

void UMSDeviceStorageInfo::setBsdName(const QString& name)
{
    const std::scoped_lock lock(m_lock);
    m_bsdName = name;
}

void UMSDeviceStorageInfo::setSizes(quint64 size, quint64 freeSize)
{
    const std::scoped_lock lock(m_lock);
    setStorageSize(size);
    setFreeSize(freeSize);
}

void UMSDeviceStorageInfo::setFree(quint64 freeSize)
{
    const std::scoped_lock lock(m_lock);
    setFreeSize(freeSize);
}

bool UMSDeviceStorageInfo::unmount(VolumeService& volumes, OBLError* error)
{
    Q_UNUSED(error);
    const QString path = volumePath();
    if (path.isEmpty())
        return true;
    const QString disk = bsdName();
    const int unmounted = volumes.unmount(disk);
    if (unmounted != 0) {
        PCLogControl::outputLog("unmount storage failed: %x", unsigned(unmounted));
        if (unmounted == VolumeService::statusBusy) {
            // Nothing is forced: the volume stays the user's until released.
            PCLogControl::outputLog("eject storage failed: busy");
            return false;
        }
    }
    const int ejected = volumes.eject(disk);
    PCLogControl::outputLog("ejecting volume %s", qUtf8Printable(path));
    if (ejected == VolumeService::statusBusy) {
        PCLogControl::outputLog("eject storage failed: busy");
        return false;
    }
    const std::scoped_lock lock(m_lock);
    m_mounted = false;
    m_volumePath.clear();
    m_bsdName.clear();
    return true;
}

QString UMSDeviceStorageInfo::mapHostPath(const QString& hostPath) const
{
    const auto rest = restBelow(hostPath, volumePath());
    if (!rest || mountPoint().isEmpty())
        return QString();
    return PCJoinPath(mountPoint(), *rest);
}

QString UMSDeviceStorageInfo::mapDevicePath(const QString& devicePath) const
{
    const QString volume = volumePath();
    const auto rest = restBelow(devicePath, mountPoint());
    if (!rest || volume.isEmpty())
        return QString();
    return PCJoinPath(volume, *rest);
}

QString UMSDeviceStorageInfo::normalisedVolumeID(const QByteArray& raw)
{
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (const char byte : raw) {
        if (byte != '\0')
            bytes.append(byte >= 'a' && byte <= 'z' ? char(byte - 'a' + 'A') : byte);
    }
    QString id = QString::fromUtf8(bytes).trimmed();
    while (id.startsWith(u'{') || id.startsWith(u'}'))
        id.remove(0, 1);
    while (id.endsWith(u'{') || id.endsWith(u'}'))
        id.chop(1);
    return id;
}
