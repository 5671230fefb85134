// The media engine's name rules and lookups: illegal characters, free names
// on the phone and on the host, the host folder test, the storage of a path.
#include "PCDevice.h"

#include "CFileManager.h"
#include "DCError.h"
#include "NSString_FileType.h"
#include "PCDeviceMediaSupport.h"
#include "PCMediaPath.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace {

// name, name+suffix, name+suffix+suffix, ... until taken(name) is false.
QString firstFreeWithSuffix(const QString& fileName, const QString& suffix,
                            const std::function<bool(const QString&)>& taken)
{
    QString base;
    QString extension;
    PCSplitExtension(PCLastComponent(fileName), &base, &extension);
    const auto named = [&] { return extension.isEmpty() ? base : base + u'.' + extension; };
    QString candidate = named();
    // An empty suffix could never move on; the name is then as free as it gets.
    while (!suffix.isEmpty() && taken(candidate)) {
        base += suffix;
        candidate = named();
    }
    return candidate;
}

// name, then base_1.ext, base_2.ext, ... until taken(name) is false.
QString firstFreeNumbered(const QString& fileName, const std::function<bool(const QString&)>& taken)
{
    const QString name = PCLastComponent(fileName);
    if (!taken(name))
        return name;
    QString base;
    QString extension;
    PCSplitExtension(name, &base, &extension);
    for (qint64 number = 1;; ++number) {
        QString candidate = QStringLiteral("%1_%2").arg(base).arg(number);
        if (!extension.isEmpty())
            candidate += u'.' + extension;
        if (!taken(candidate))
            return candidate;
    }
}

} // namespace

QString PCDevice::transferIllegalCharactors(const QString& path) const
{
    if (path.isEmpty())
        return QString(u""_qs);
    // Most paths have nothing to change and come back as they are: no empty
    // component (which the split below drops) and no illegal text (one that
    // holds a "/" never lies inside a component).
    const bool dropsComponents = path.contains(QStringLiteral("//")) || (path.size() > 1 && path.endsWith(u'/'));
    if (!dropsComponents && std::none_of(illegalCharactorArray().cbegin(), illegalCharactorArray().cend(),
                                         [&path](const QString& illegal) {
                                             return !illegal.contains(u'/') && path.contains(illegal);
                                         }))
        return path;
    const bool rooted = path.startsWith(u'/');
    QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    for (QString& component : components) {
        for (const QString& illegal : illegalCharactorArray())
            component.replace(illegal, QStringLiteral("_"));
    }
    const QString joined = components.join(u'/');
    return rooted ? u'/' + joined : joined;
}

QString PCDevice::getValidFileNameInDeviceParentPath(const QString& fileName, const QString& suffix,
                                                     const QString& deviceParentPath)
{
    return firstFreeWithSuffix(fileName, suffix, [&](const QString& name) {
        return available() && fileExistsAtDevicePath(PCJoinPath(deviceParentPath, name), nullptr);
    });
}

QString PCDevice::getValidFileNameInParentPath(const QString& fileName, const QString& suffix,
                                               const QString& parentPath)
{
    return firstFreeWithSuffix(fileName, suffix, [&](const QString& name) {
        return QFileInfo::exists(PCJoinPath(parentPath, name));
    });
}

QString PCDevice::getUniqueFileNameInDeviceParentPath(const QString& fileName, const QString& deviceParentPath)
{
    return firstFreeNumbered(fileName, [&](const QString& name) {
        return available() && fileExistsAtDevicePath(PCJoinPath(deviceParentPath, name), nullptr);
    });
}

QString PCDevice::getUniqueFileNameInParentPath(const QString& fileName, const QString& parentPath)
{
    return firstFreeNumbered(fileName,
                             [&](const QString& name) { return QFileInfo::exists(PCJoinPath(parentPath, name)); });
}

bool PCDevice::fileExistsAt(const QString& hostPath, bool asDirectory, OBLError* error)
{
    clearError(error);
    CFileManager files;
    bool isDirectory = false;
    if (files.fileExistsAtPath(hostPath, &isDirectory)) {
        if (isDirectory == asDirectory)
            return true;
        setError(error, createDCError(23));
        return false;
    }
    if (!asDirectory)
        return false;
    return files.createDirectoryAtPath(hostPath, true, {}, error);
}

bool PCDevice::isMediaExistInDevice(const QString& devicePath)
{
    return fileExistsAtDevicePath(devicePath, nullptr);
}

PCDeviceStorageInfoPtr PCDevice::findStorageByDevicePath(const QString& devicePath)
{
    PCDeviceStorageInfoPtr best;
    for (const PCDeviceStorageInfoPtr& storage : storageInfoList()) {
        if (!storage || !PCPathHasPrefix(devicePath, storage->mountPoint()))
            continue;
        if (!best || storage->mountPoint().size() > best->mountPoint().size())
            best = storage;
    }
    return best;
}

QString PCMediaFolderOf(const PCDevice& device, const PCDeviceMedia& media, const PCDeviceStorageInfo& storage)
{
    const QString path = media.deviceMediaPath();
    if (!path.startsWith(u'@'))
        return path;
    const QStringList& folders = device.syncDirNames();
    const int type = media.type();
    const QString mediaFolder = type >= 0 && type < folders.size() ? folders.at(type) : QString();
    return PCJoinPath(PCJoinPath(storage.mountPoint(), mediaFolder), path.mid(1));
}

QString PCAlbumFolder(const PCDevice& device, const QString& album, const PCDeviceStorageInfo& storage)
{
    return PCJoinPath(PCJoinPath(storage.mountPoint(), device.syncDirNames().value(kPCFileTypeGallery)), album);
}

QDateTime PCCopiedDeviceDate(PCDevice& device, const PCDeviceMedia& media, const QString& devicePath)
{
    if (!device.needUpdateModifiedDate())
        return media.hostMediaModifiedDate();
    const auto attributes = device.attributesOfItemAtDevicePath(devicePath, nullptr);
    return attributes ? attributes->value(CFileManager::fileModificationDateKey).toDateTime() : QDateTime();
}

PCMediaCollectionPtr PCMediaCollectionOfType(PCDevice& device, int mediaType)
{
    if (mediaType == kPCFileTypeMusic)
        return device.getMediaFileCollection(2);
    if (mediaType == kPCFileTypeGallery)
        return device.getMediaFileCollection(1);
    return nullptr;
}

std::optional<PCMediaFacts> PCMediaFactsOf(PCDevice& device, const PCMediaCollectionPtr& collection,
                                           const QString& devicePath, OBLError* error)
{
    clearError(error);
    if (collection) {
        const auto group = collection->constFind(PCMediaKey(PCLastComponent(devicePath)));
        if (group != collection->cend()) {
            const DeviceMapMediaPtr entry = group->value(PCMediaKey(devicePath));
            if (entry)
                return PCMediaFacts{entry->lastModifyDate(), entry->size()};
        }
    }
    OBLError attributeError;
    const auto attributes = device.attributesOfItemAtDevicePath(devicePath, &attributeError);
    if (!attributes) {
        if (!isErrorSet(attributeError))
            attributeError = CFileManager::fileError(devicePath, ENOENT, true);
        setError(error, attributeError);
        return std::nullopt;
    }
    return PCMediaFacts{attributes->value(CFileManager::fileModificationDateKey).toDateTime(),
                        attributes->value(CFileManager::fileSizeKey).toULongLong()};
}
