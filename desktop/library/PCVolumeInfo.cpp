#include "PCVolumeInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <libudev.h>
#include <sys/sysmacros.h>

#include <memory>
#include <mutex>

namespace {

std::mutex volumeSourcesLock;
PCVolumeInfo::MountTable volumeMountTable;
PCVolumeInfo::DeviceFacts volumeDeviceFacts;

QByteArray systemMountTable()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QHash<QString, QString> udevDeviceFacts(const QString& majorMinor)
{
    QHash<QString, QString> facts;
    const QStringList parts = majorMinor.split(QLatin1Char(':'));
    if (parts.size() != 2)
        return facts;
    const std::unique_ptr<udev, decltype(&udev_unref)> context(udev_new(), &udev_unref);
    if (!context)
        return facts;
    const dev_t number = makedev(parts.at(0).toUInt(), parts.at(1).toUInt());
    const std::unique_ptr<udev_device, decltype(&udev_device_unref)> device(
        udev_device_new_from_devnum(context.get(), 'b', number), &udev_device_unref);
    // A partition's removable flag and bus are its disk's: look up the chain.
    for (udev_device* current = device.get(); current; current = udev_device_get_parent(current)) {
        const char* removable = udev_device_get_sysattr_value(current, "removable");
        if (removable && QByteArray(removable).trimmed() == "1")
            facts.insert(QStringLiteral("removable"), QStringLiteral("1"));
        for (const char* key : {"ID_BUS", "ID_FS_TYPE"}) {
            const char* value = udev_device_get_property_value(current, key);
            if (value && !facts.contains(QLatin1String(key)))
                facts.insert(QLatin1String(key), QString::fromUtf8(value));
        }
    }
    return facts;
}

// mountinfo escapes blanks and backslashes in octal.
QString unescapeMountField(const QByteArray& field)
{
    QByteArray text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                text.append(char(value));
                i += 3;
                continue;
            }
        }
        text.append(field.at(i));
    }
    return QString::fromUtf8(text);
}

bool mountHolds(const QString& mountPoint, const QString& path)
{
    if (mountPoint == QLatin1String("/"))
        return true;
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

} // namespace

void PCVolumeInfo::setSources(MountTable mountTable, DeviceFacts deviceFacts)
{
    const std::scoped_lock lock(volumeSourcesLock);
    volumeMountTable = std::move(mountTable);
    volumeDeviceFacts = std::move(deviceFacts);
}

PCVolumeInfo::Facts PCVolumeInfo::factsForPath(const QString& path)
{
    MountTable mountTable;
    DeviceFacts deviceFacts;
    {
        const std::scoped_lock lock(volumeSourcesLock);
        mountTable = volumeMountTable ? volumeMountTable : MountTable(systemMountTable);
        deviceFacts = volumeDeviceFacts ? volumeDeviceFacts : DeviceFacts(udevDeviceFacts);
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString target = QDir::cleanPath(canonical.isEmpty() ? QDir(path).absolutePath() : canonical);

    Facts facts;
    QString device;
    for (const QByteArray& line : mountTable().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf(QByteArray("-"));
        if (fields.size() < 5 || separator < 0 || separator + 1 >= fields.size())
            continue;
        const QString mountPoint = unescapeMountField(fields.at(4));
        // Later lines mount over earlier ones: ties go to the later line.
        if (!mountHolds(mountPoint, target) || mountPoint.size() < facts.mountPoint.size())
            continue;
        facts.mountPoint = mountPoint;
        facts.fileSystemType = QString::fromUtf8(fields.at(separator + 1));
        device = QString::fromUtf8(fields.at(2));
    }
    if (device.isEmpty())
        return facts;
    const QHash<QString, QString> properties = deviceFacts(device);
    facts.removable = properties.value(QStringLiteral("removable")) == QLatin1String("1");
    facts.unmountable = properties.value(QStringLiteral("ID_BUS")) == QLatin1String("usb");
    const QString type = facts.fileSystemType;
    facts.ntfs = type == QLatin1String("ntfs") || type == QLatin1String("ntfs3") ||
                 (type == QLatin1String("fuseblk") && properties.value(QStringLiteral("ID_FS_TYPE")) == QLatin1String("ntfs"));
    return facts;
}
