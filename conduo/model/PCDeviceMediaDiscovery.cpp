// Finding the phone's media: hidden-path filters, import discovery, the
// space of each media type, and the media query.
#include "PCDevice.h"

#include "CFileManager.h"
#include "DCError.h"
#include "DeviceMediaQueryDelegate.h"
#include "NSString_FileType.h"
#include "PCDeviceMediaSupport.h"
#include "PCMediaPath.h"

#include "PCLogControl.h"

#include <algorithm>

namespace {

// Case-sensitive, at a "/" boundary. An empty entry stands for the whole
// listed folder (a ".nomedia" file at its top).
bool isBelow(const QString& path, const QString& excluded)
{
    if (excluded.isEmpty())
        return true;
    if (!path.startsWith(excluded))
        return false;
    return path.size() == excluded.size() || excluded.endsWith(u'/') || path.at(excluded.size()) == u'/';
}

// Whether key holds part as whole path components (both PCMediaKey forms),
// so that "media/audio" is not found in "media/audiobooks".
bool holdsPathPart(const QString& key, const QString& part)
{
    if (part.isEmpty())
        return false;
    for (qsizetype at = key.indexOf(part); at >= 0; at = key.indexOf(part, at + 1)) {
        const qsizetype end = at + part.size();
        const bool startsAtBoundary = at == 0 || key.at(at - 1) == u'/' || part.startsWith(u'/');
        const bool endsAtBoundary = end == key.size() || key.at(end) == u'/' || part.endsWith(u'/');
        if (startsAtBoundary && endsAtBoundary)
            return true;
    }
    return false;
}

bool isNoMediaName(const QString& name)
{
    return name.compare(QLatin1StringView(".nomedia"), Qt::CaseInsensitive) == 0;
}

bool isCacheName(const QString& name)
{
    return name.compare(QLatin1StringView("cache"), Qt::CaseInsensitive) == 0;
}

QStringList withoutHidden(const QStringList& paths, QStringList excluded)
{
    for (const QString& path : paths) {
        const QString name = PCLastComponent(path);
        if (isNoMediaName(name))
            excluded.append(PCParentPath(path));
        else if (isCacheName(name) || name.startsWith(u'.'))
            excluded.append(path);
    }
    QStringList kept;
    for (const QString& path : paths) {
        const bool hidden =
            std::any_of(excluded.cbegin(), excluded.cend(), [&](const QString& entry) { return isBelow(path, entry); });
        if (!hidden)
            kept.append(path);
    }
    return kept;
}

} // namespace

QStringList PCDevice::filterMediaPaths(const QStringList& paths)
{
    return withoutHidden(paths, {});
}

QStringList PCDevice::filterImportMediaPaths(const QStringList& paths, int mediaType)
{
    return withoutHidden(paths, excludeImportDirArrayEx().value(mediaType));
}

std::optional<QStringList> PCDevice::filterImportMediaPaths_New(const QString& folder, const QStringList& mediaPaths,
                                                                int mediaType)
{
    if (!available())
        return std::nullopt;
    QStringList excluded = excludeImportDirArrayEx().value(mediaType);
    const auto isFolder = [this](const QString& devicePath) {
        bool isDirectory = false;
        return itemExistsAtDevicePath(devicePath, &isDirectory, nullptr) && isDirectory;
    };
    if (const auto entries = contentsOfDirectoryAtPath(folder, nullptr)) {
        for (const QString& entry : *entries) {
            if (isNoMediaName(PCLastComponent(entry)) && !isFolder(PCJoinPath(folder, PCLastComponent(entry)))) {
                excluded.append(folder);
                break;
            }
        }
    }
    if (PCLastComponent(folder).startsWith(u'.')) {
        excluded.append(folder);
    } else {
        for (const QString& path : mediaPaths) {
            const QString name = PCLastComponent(path);
            const QString full = PCJoinPath(folder, path);
            if (isNoMediaName(name)) {
                if (!isFolder(full))
                    excluded.append(PCParentPath(full));
            } else if (isCacheName(name)) {
                excluded.append(path);
            } else if (name.startsWith(u'.') && isFolder(full)) {
                excluded.append(full);
            }
        }
    }
    QStringList excludedKeys;
    for (const QString& entry : std::as_const(excluded))
        excludedKeys.append(PCMediaKey(entry));
    QStringList kept;
    for (const QString& path : mediaPaths) {
        const QString full = PCJoinPath(folder, path);
        if (full.contains(QLatin1StringView("/.")))
            continue;
        const QString key = PCMediaKey(full);
        const bool hidden = std::any_of(excludedKeys.cbegin(), excludedKeys.cend(),
                                        [&](const QString& entry) { return holdsPathPart(key, entry); });
        if (!hidden)
            kept.append(path);
    }
    return kept;
}

std::optional<QStringList> PCDevice::findMediasToImport(int mediaType, const PCDeviceStorageInfoPtr& onStorage)
{
    PCLogControl::outputLog("findMediasToImport");
    if (!available() || !onStorage)
        return std::nullopt;
    const QString mount = onStorage->mountPoint();
    QStringList skippedFolders;
    for (const QString& name : excludeImportDirArray().value(mediaType))
        skippedFolders.append(PCJoinPath(mount, name));
    const auto skipped = [&](const QString& devicePath) -> std::optional<bool> {
        for (const QString& folder : std::as_const(skippedFolders)) {
            if (!available())
                return std::nullopt;
            if (PCPathHasPrefix(devicePath, folder))
                return true;
        }
        return false;
    };

    QStringList found;
    if (mediaType == kPCFileTypeDocument) {
        for (const QString& folder : std::as_const(skippedFolders)) {
            if (!available())
                return std::nullopt;
            const auto paths = subpathsOfDirectoryAtDevicePath(folder, nullptr);
            if (!paths)
                continue;
            for (const QString& path : filterMediaPaths(*paths)) {
                if (itemIsOftype(path, kPCFileTypeDocument))
                    found.append(PCJoinPath(folder, path));
            }
        }
    } else if (mediaType == kPCFileTypeGallery) {
        const PCMediaCollectionPtr collection = getMediaFileCollection(1);
        if (collection) {
            for (const PCMediaGroup& group : *collection) {
                if (!available())
                    return std::nullopt;
                for (auto entry = group.cbegin(); entry != group.cend(); ++entry) {
                    // The phone's own spelling serves the copy; the key only compares.
                    const QString path =
                        entry.value() && !entry.value()->deviceMediaPath().isEmpty() ? entry.value()->deviceMediaPath()
                                                                                     : entry.key();
                    if (!PCPathHasPrefix(path, mount))
                        continue;
                    const auto isSkipped = skipped(path);
                    if (!isSkipped)
                        return std::nullopt;
                    if (!*isSkipped)
                        found.append(path);
                }
            }
        }
    } else if (mediaType == kPCFileTypeMusic) {
        const auto songs = getDeviceAudios();
        for (const PCDeviceAudioPtr& song : songs.value_or(QList<PCDeviceAudioPtr>())) {
            if (!available())
                return std::nullopt;
            if (!song || !PCPathHasPrefix(song->devicePath(), mount))
                continue;
            const auto isSkipped = skipped(song->devicePath());
            if (!isSkipped)
                return std::nullopt;
            if (!*isSkipped)
                found.append(song->devicePath());
        }
    }
    PCLogControl::outputLog("findMediasToImport,count[%d]", int(found.size()));
    return found;
}

PCDeviceMediaStorageInfoPtr PCDevice::deviceMediaInfo(const QString& storageKey, int ofType)
{
    const PCDeviceStorageInfoPtr storage = storageForKey(storageKey);
    const auto sized = [ofType](quint64 size) { return std::make_shared<PCDeviceMediaStorageInfo>(ofType, size); };
    if (!storage) {
        PCLogControl::outputLog("deviceMediaInfo:ofType: no storage");
        return sized(0);
    }
    if (ofType != kPCFileTypeMusic && ofType != kPCFileTypeGallery && ofType != kPCFileTypeDocument)
        return sized(0);
    const QString folder = PCJoinPath(storage->mountPoint(), syncDirNames().value(ofType));
    OBLError error;
    bool isDirectory = false;
    const bool exists = itemExistsAtDevicePath(folder, &isDirectory, &error);
    if (!isErrorSet(error) && (!exists || !isDirectory))
        return sized(0);
    error = OBLError();
    const auto paths = subpathsOfDirectoryAtDevicePath(folder, &error);
    if (!paths) {
        PCLogControl::outputLog("deviceMediaInfo:ofType: %s", qPrintable(errorDescription(error)));
        return sized(0);
    }
    quint64 total = 0;
    for (const QString& path : filterMediaPaths(*paths)) {
        if (!itemIsOftype(path, ofType))
            continue;
        OBLError attributeError;
        const auto attributes = attributesOfItemAtDevicePath(PCJoinPath(folder, path), &attributeError);
        if (!attributes) {
            PCLogControl::outputLog("deviceMediaInfo:ofType: %s", qPrintable(errorDescription(attributeError)));
            continue;
        }
        total += attributes->value(CFileManager::fileSizeKey).toULongLong();
    }
    PCLogControl::outputLog("size of mediaType(%d) is %llu", ofType, static_cast<unsigned long long>(total));
    return sized(total);
}

QList<PCDeviceMediaStorageInfoPtr> PCDevice::deviceMediaInfos(const QString& storageKey)
{
    QList<PCDeviceMediaStorageInfoPtr> infos;
    for (int type = 1; type <= 6; ++type)
        infos.append(deviceMediaInfo(storageKey, type));
    return infos;
}

bool PCDevice::queryMedia(int mediaType, const QVariant& fromStorage, DeviceMediaQueryDelegate* delegate,
                          const QVariant& userData)
{
    if (!available())
        return false;
    for (const PCDeviceStorageInfoPtr& storage : storageInfoList()) {
        if (!available())
            return false;
        if (!fromStorage.isValid() || fromStorage.isNull()) {
            PCLogControl::outputLog("PCDevice %s: queryMedia failed", qPrintable(deviceUUID()));
            return false;
        }
        const auto paths = findMediasToImport(mediaType, storage);
        if (!paths)
            return false;
        const PCMediaCollectionPtr collection = PCMediaCollectionOfType(*this, mediaType);
        for (const QString& path : *paths) {
            if (!available())
                return false;
            OBLError error;
            const auto facts = PCMediaFactsOf(*this, collection, path, &error);
            if (!facts) {
                PCLogControl::outputLog("PCDevice %s: queryMedia error %s", qPrintable(deviceUUID()),
                                        qPrintable(errorDescription(error)));
                return false;
            }
            auto media = std::make_shared<PCDeviceMedia>();
            media->setDeviceMediaPath(path);
            media->setDeviceMediaModifiedDate(facts->modified);
            media->setSize(facts->size);
            media->setType(mediaType);
            if (delegate && !delegate->gotMedia(media, userData))
                return true;
        }
        if (!available())
            return false;
    }
    return true;
}
