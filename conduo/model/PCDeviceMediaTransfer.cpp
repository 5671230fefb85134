// Single media on the phone: sending and removing one item, and albums.
#include "PCDevice.h"

#include "AlbumDeletingDelegate.h"
#include "CFileManager.h"
#include "DCError.h"
#include "MapStatusUpdatedDelegate.h"
#include "NSString_FileType.h"
#include "PCDeviceMediaSupport.h"
#include "PCMediaPath.h"

#include "PCLogControl.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace {

bool isSyncedMediaType(int type)
{
    return type == kPCFileTypeMusic || type == kPCFileTypeGallery;
}

} // namespace

bool PCDevice::sendMedia(const PCDeviceMediaPtr& media, const QString& toStorage, MapStatusUpdatedDelegate*,
                         OBLError* error)
{
    clearError(error);
    if (!media || !isSyncedMediaType(media->type()))
        return false;
    const PCDeviceStorageInfoPtr storage = storageForKey(toStorage);
    if (!storage) {
        setError(error, createDCError(15));
        return false;
    }
    const QString hostPath = media->hostMediaPath();
    struct stat hostStatus {};
    if (hostPath.isEmpty() || ::stat(QFile::encodeName(hostPath).constData(), &hostStatus) != 0
        || !S_ISREG(hostStatus.st_mode)) {
        // Nothing was sent, so the caller must not count the item as on the phone.
        PCLogControl::outputLog("skip unexist file in sendMedia. path=%s", qPrintable(hostPath));
        setError(error, CFileManager::fileError(hostPath, ENOENT, true));
        return false;
    }
    media->setDeviceMediaPath(transferIllegalCharactors(media->deviceMediaPath()));
    const QString folder = transferIllegalCharactors(PCMediaFolderOf(*this, *media, *storage));
    const QString target = transferIllegalCharactors(PCJoinPath(folder, PCLastComponent(hostPath)));
    if (target.size() >= mediaPathLimit) {
        PCLogControl::outputLog("skip long path file in sendMedia. path=%s", qPrintable(target));
        return false;
    }

    OBLError stepError;
    const bool folderExists = directoryExistsAtDevicePath(folder, &stepError);
    if (folderExists && isErrorSet(stepError)) {
        setError(error, stepError);
        PCLogControl::outputLog("sendMedia directoryExistsAtDevicePath error:%s", qPrintable(errorDescription(stepError)));
        return false;
    }
    if (!folderExists) {
        stepError = OBLError();
        if (!createDirectoryAtDevicePath(folder, true, {}, &stepError)) {
            setError(error, stepError);
            PCLogControl::outputLog("sendMedia createDirectoryAtDevicePath error:%s",
                                    qPrintable(errorDescription(stepError)));
            return false;
        }
    }

    const QString targetFolder = PCParentPath(target);
    const QString targetName = PCLastComponent(target);
    QString parkedPath;
    stepError = OBLError();
    if (fileExistsAtDevicePath(target, &stepError)) {
        if (isErrorSet(stepError)) {
            setError(error, stepError);
            PCLogControl::outputLog("sendMedia fileExistsAtDevicePath error:%s", qPrintable(errorDescription(stepError)));
            return false;
        }
        PCLogControl::outputLog("replacing music when send to device");
        const QString parkedName = getValidFileNameInDeviceParentPath(targetName, QStringLiteral("_tmp"), targetFolder);
        if (!renameFileAtDevicePath(target, parkedName, &stepError)) {
            setError(error, stepError);
            PCLogControl::outputLog("sendMedia renameFileAtDevicePath error:%s", qPrintable(errorDescription(stepError)));
            return false;
        }
        parkedPath = PCJoinPath(targetFolder, parkedName);
    }

    // The file travels under a hidden name beside its target and takes the
    // target's name only when complete: a send cut short (the link lost, the
    // program killed) never leaves a partial song under the song's name.
    // A leftover of such a send is overwritten by the next send of the file.
    const QString partialPath = PCJoinPath(targetFolder, u'.' + targetName + QStringLiteral(".part"));
    stepError = OBLError();
    const bool sent = sendFile(hostPath, partialPath, &stepError);
    if (!sent || !renameFileAtDevicePath(partialPath, targetName, &stepError)) {
        if (!isErrorSet(stepError))
            stepError = createDCError(51);
        setError(error, stepError);
        removeFileAtDevicePath(partialPath, nullptr);
        if (!parkedPath.isEmpty())
            renameFileAtDevicePath(parkedPath, targetName, nullptr);
        PCLogControl::outputLog("sendMedia error:%s", qPrintable(errorDescription(stepError)));
        return false;
    }
    if (!parkedPath.isEmpty()) {
        OBLError removeError;
        if (!removeFileAtDevicePath(parkedPath, &removeError))
            PCLogControl::outputLog("remove the tmp file[%s] error %s, ignoring...", qPrintable(parkedPath),
                                    qPrintable(errorDescription(removeError)));
        updateRelatedDevicePlaylistByMusic(target, false, nullptr);
    }
    media->setDeviceMediaPath(target);
    media->setDeviceMediaModifiedDate(PCCopiedDeviceDate(*this, *media, target));
    return true;
}

bool PCDevice::removeMedia(const PCDeviceMediaPtr& media, const QString& toStorage,
                           MapStatusUpdatedDelegate* delegate, OBLError* error)
{
    clearError(error);
    if (!media || !isSyncedMediaType(media->type()))
        return false;
    if (!storageForKey(toStorage)) {
        setError(error, createDCError(15));
        return false;
    }
    const QString path = media->deviceMediaPath();
    if (path.size() >= mediaPathLimit) {
        PCLogControl::outputLog("skip long path file in removeMedia. path=%s", qPrintable(path));
        return false;
    }
    OBLError stepError;
    if (!fileExistsAtDevicePath(path, &stepError))
        return true;
    if (isErrorSet(stepError) || !removeFileAtDevicePath(path, &stepError)) {
        if (!isErrorSet(stepError))
            stepError = CFileManager::fileError(path, EIO, false);
        setError(error, stepError);
        PCLogControl::outputLog("removeMedia error:%s", qPrintable(errorDescription(stepError)));
        return false;
    }
    if (musicItemP(path)) {
        const auto changed = updateRelatedDevicePlaylistByMusic(path, true, nullptr);
        if (changed && !changed->isEmpty() && delegate
            && delegate->answers(MapStatusUpdatedDelegate::Method::deviceMapPlaylistsUpdated))
            delegate->deviceMapPlaylistsUpdated(*changed);
    }
    return true;
}

// Albums.

bool PCDevice::createAlbum(const QString& album, const QString& ofStorage)
{
    const PCDeviceStorageInfoPtr storage = storageForKey(ofStorage);
    if (!storage)
        return false;
    const QString folder = PCAlbumFolder(*this, album, *storage);
    if (folder.size() >= mediaPathLimit) {
        PCLogControl::outputLog("skip long path file in createAlbum. path=%s", qPrintable(folder));
        return false;
    }
    OBLError stepError;
    bool isDirectory = false;
    if (itemExistsAtDevicePath(folder, &isDirectory, &stepError))
        return !isErrorSet(stepError) && isDirectory;
    stepError = OBLError();
    if (createDirectoryAtDevicePath(folder, true, {}, &stepError))
        return true;
    PCLogControl::outputLog("create album error: %s", qPrintable(errorDescription(stepError)));
    return false;
}

QStringList PCDevice::findItemsInAlbumToDelete(const QString& album, const PCDeviceStorageInfoPtr& storage)
{
    QStringList items;
    if (!storage)
        return items;
    const QString folder = PCAlbumFolder(*this, album, *storage);
    const auto paths = subpathsOfDirectoryAtDevicePath(folder, nullptr);
    if (!paths)
        return items;
    for (const QString& path : *paths) {
        if (galleryItemP(path))
            items.append(PCJoinPath(folder, path));
    }
    return items;
}

bool PCDevice::deleteAlbum(const QString& album, const PCDeviceStorageInfoPtr& ofStorage, const QStringList& items,
                           qint64 totalSteps, qint64 fromStep, AlbumDeletingDelegate* delegate,
                           const QVariant& userData)
{
    if (!delegate)
        return false;
    delegate->albumDeletingDidStart(album, userData);
    OBLError finishError;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& item = items.at(i);
        const qint64 current = fromStep + i;
        OBLError itemError;
        bool isDirectory = false;
        if (itemExistsAtDevicePath(item, &isDirectory, &itemError) && !isDirectory) {
            if (!delegate->deleting(item, album, current, totalSteps, userData)) {
                finishError = createDCError(1);
                break;
            }
            removeFileAtDevicePath(item, &itemError);
        }
        delegate->deleted(item, album, current, totalSteps, itemError, userData);
    }
    if (!isErrorSet(finishError) && ofStorage) {
        const QString folder = PCAlbumFolder(*this, album, *ofStorage);
        bool isDirectory = false;
        OBLError folderError;
        if (itemExistsAtDevicePath(folder, &isDirectory, &folderError) && isDirectory) {
            // Only an emptied album goes: files that were not its pictures,
            // or that failed to go, stay with their folder.
            const auto left = contentsOfDirectoryAtPath(folder, &folderError);
            if (left && left->isEmpty())
                removeFileAtDevicePath(folder, &folderError);
            else if (left)
                PCLogControl::outputLog("album %s is not empty, kept", qPrintable(folder));
        }
        finishError = folderError;
    }
    delegate->albumDeletingFinished(album, finishError, userData);
    return !isErrorSet(finishError);
}

bool PCDevice::deleteAlbum(const QString& album, const QString& ofStorage, AlbumDeletingDelegate* delegate,
                           const QVariant& userData)
{
    const PCDeviceStorageInfoPtr storage = storageForKey(ofStorage);
    if (!storage)
        return false;
    const QStringList items = findItemsInAlbumToDelete(album, storage);
    return deleteAlbum(album, storage, items, items.size(), 1, delegate, userData);
}
