// Synchronising host media onto the phone, in both generations: deciding
// per item while copying (syncMedia), or planning each item (syncTest2) and
// carrying the plan out (syncMedia2).
#include "PCDevice.h"

#include "CFileManager.h"
#include "DCError.h"
#include "DeviceMediaSyncDelegate.h"
#include "PCDeviceMediaSupport.h"
#include "PCMediaPath.h"

#include "PCLogControl.h"

#include <QFileInfo>

#include <cerrno>

namespace {

QString syncText(const PCDeviceMediaPtr& media)
{
    return media ? media->description() : QStringLiteral("(null)");
}

QString syncText(const OBLError& error)
{
    return isErrorSet(error) ? errorDescription(error) : QStringLiteral("(null)");
}

bool hostFileExists(const PCDeviceMediaPtr& media)
{
    return !media->hostMediaPath().isEmpty() && QFileInfo(media->hostMediaPath()).isFile();
}

// How one item of the first generation ended.
enum class ItemEnd { Done, EndsSync };

// One item of the first generation; the bytes it adds go to *delta. A
// skipped item ends Done without error.
ItemEnd syncOneMedia(PCDevice& device, const PCDeviceMediaPtr& media, const PCDeviceStorageInfo& storage,
                     qint64* delta, OBLError* itemError)
{
    media->setDeviceMediaPath(device.transferIllegalCharactors(media->deviceMediaPath()));
    const QString hostName = PCLastComponent(media->hostMediaPath());
    QString target;
    bool syncedBefore = true;
    if (media->deviceMediaPath().startsWith(u'@')) {
        const QString folder = device.transferIllegalCharactors(PCMediaFolderOf(device, *media, storage));
        if (folder.size() >= PCDevice::mediaPathLimit) {
            PCLogControl::outputLog("skip long path file in syncMedia. deviceParentPath=%s", qPrintable(folder));
            return ItemEnd::Done;
        }
        bool isDirectory = false;
        OBLError folderError;
        if (device.itemExistsAtDevicePath(folder, &isDirectory, &folderError)) {
            if (isErrorSet(folderError)) {
                *itemError = folderError;
                return ItemEnd::EndsSync;
            }
            if (!isDirectory) {
                *itemError = createDCError(16);
                return ItemEnd::EndsSync;
            }
        } else {
            folderError = OBLError();
            if (!device.createDirectoryAtDevicePath(folder, true, {}, &folderError)) {
                *itemError = isErrorSet(folderError) ? folderError : CFileManager::fileError(folder, EIO, false);
                return ItemEnd::EndsSync;
            }
        }
        target = PCJoinPath(folder, hostName);
        syncedBefore = false;
    } else {
        target = media->deviceMediaPath();
        if (target.size() >= PCDevice::mediaPathLimit) {
            PCLogControl::outputLog("skip long path file in syncMedia. deviceMediaPath=%s", qPrintable(target));
            return ItemEnd::Done;
        }
    }
    if (!hostFileExists(media)) {
        PCLogControl::outputLog("skip unexist file in syncMedia. path=%s", qPrintable(media->hostMediaPath()));
        return ItemEnd::Done;
    }

    OBLError stepError;
    const bool targetExists = device.fileExistsAtDevicePath(target, &stepError);
    if (isErrorSet(stepError)) {
        *itemError = stepError;
        return ItemEnd::Done;
    }
    bool copy = true;
    bool replace = false;
    quint64 oldSize = 0;
    if (!targetExists) {
        PCLogControl::outputLog("media not exists on device, need to copy");
    } else if (syncedBefore) {
        PCLogControl::outputLog("media synced before, checking whether need to copy...");
        const auto attributes = device.attributesOfItemAtDevicePath(target, &stepError);
        if (!attributes) {
            *itemError = isErrorSet(stepError) ? stepError : CFileManager::fileError(target, ENOENT, true);
            return ItemEnd::Done;
        }
        oldSize = attributes->value(CFileManager::fileSizeKey).toULongLong();
        const QDateTime deviceTime = attributes->value(CFileManager::fileModificationDateKey).toDateTime();
        if (media->hostMediaModifiedDate() > deviceTime) {
            PCLogControl::outputLog("media not up to date, copying...");
            replace = true;
        } else {
            PCLogControl::outputLog("media ok, no need to copy");
            copy = false;
        }
    } else {
        PCLogControl::outputLog("a file with the same name already exists on device");
        target = PCJoinPath(PCParentPath(target),
                            device.getUniqueFileNameInDeviceParentPath(PCLastComponent(target), PCParentPath(target)));
        PCLogControl::outputLog("trying to copy it as %s", qPrintable(target));
    }
    target = device.transferIllegalCharactors(target);

    if (!media->isInDB()) {
        if (syncedBefore && targetExists) {
            PCLogControl::outputLog("media deleted on host, deleting it on device...");
            if (device.removeFileAtDevicePath(target, itemError))
                *delta -= qint64(oldSize);
        } else {
            media->setHostMediaPath(QString());
            media->setDeviceMediaPath(QString());
        }
        return ItemEnd::Done;
    }
    if (!copy)
        return ItemEnd::Done;

    const QString targetFolder = PCParentPath(target);
    const QString targetName = PCLastComponent(target);
    QString parked;
    if (replace) {
        PCLogControl::outputLog("need to overwrite");
        const QString parkedName =
            device.getValidFileNameInDeviceParentPath(targetName, QStringLiteral("_tmp"), targetFolder);
        if (!device.renameFileAtDevicePath(target, parkedName, itemError))
            return ItemEnd::Done;
        parked = PCJoinPath(targetFolder, parkedName);
    }
    const auto restoreParked = [&] {
        if (!parked.isEmpty())
            device.renameFileAtDevicePath(parked, targetName, nullptr);
    };
    PCLogControl::outputLog("make sue parent path exists");
    bool isDirectory = false;
    stepError = OBLError();
    if (device.itemExistsAtDevicePath(targetFolder, &isDirectory, &stepError)) {
        if (isErrorSet(stepError) || !isDirectory) {
            *itemError = isErrorSet(stepError) ? stepError : createDCError(23);
            restoreParked();
            return ItemEnd::Done;
        }
    } else if (!device.createDirectoryAtDevicePath(targetFolder, true, {}, itemError)) {
        restoreParked();
        return ItemEnd::Done;
    }
    PCLogControl::outputLog("sending file...");
    stepError = OBLError();
    if (!device.sendFile(media->hostMediaPath(), target, &stepError)) {
        *itemError = isErrorSet(stepError) ? stepError : createDCError(51);
        restoreParked();
        return ItemEnd::Done;
    }
    media->setDeviceMediaModifiedDate(PCCopiedDeviceDate(device, *media, target));
    qint64 itemDelta = qint64(media->size());
    if (!parked.isEmpty()) {
        OBLError removeError;
        if (device.removeFileAtDevicePath(parked, &removeError))
            itemDelta = qint64(media->size()) - qint64(oldSize);
        else
            PCLogControl::outputLog("syncMedia: remove tmp file failed %s", qPrintable(errorDescription(removeError)));
        device.updateRelatedDevicePlaylistByMusic(target, false, nullptr);
    }
    media->setDeviceMediaPath(target);
    *delta += itemDelta;
    return ItemEnd::Done;
}

} // namespace

bool PCDevice::syncMedia(const QList<PCDeviceMediaPtr>& medias, const PCDeviceStorageInfoPtr& toStorage,
                         qint64 totalSteps, qint64 fromStep, DeviceMediaSyncDelegate* delegate,
                         const QVariant& userData)
{
    if (!delegate || !toStorage)
        return false;
    delegate->mediaSyncingDidStart(shared_from_this(), userData);
    qint64 delta = 0;
    OBLError endError;
    bool result = true;
    for (qsizetype i = 0; i < medias.size(); ++i) {
        const PCDeviceMediaPtr& media = medias.at(i);
        const qint64 current = fromStep + i;
        if (!media)
            continue;
        if (!delegate->syncing(media, current, totalSteps, userData)) {
            endError = createDCError(1);
            break;
        }
        PCLogControl::outputLog("syncing media %s", qPrintable(syncText(media)));
        OBLError itemError;
        const ItemEnd end = syncOneMedia(*this, media, *toStorage, &delta, &itemError);
        delegate->synced(media, current, totalSteps, itemError, userData);
        PCLogControl::outputLog("media %s synced, error %s", qPrintable(syncText(media)), qPrintable(syncText(itemError)));
        if (end == ItemEnd::EndsSync) {
            endError = itemError;
            result = false;
            break;
        }
    }
    delegate->mediaSyncingFinished(endError, delta, userData);
    return result;
}

bool PCDevice::syncMedia(const QList<PCDeviceMediaPtr>& medias, const QString& toStorage,
                         DeviceMediaSyncDelegate* delegate, const QVariant& userData)
{
    const PCDeviceStorageInfoPtr storage = storageForKey(toStorage);
    if (!storage)
        return false;
    return syncMedia(medias, storage, medias.size(), 1, delegate, userData);
}

PCMediaSyncOperationPtr PCDevice::syncTest2(const PCDeviceMediaPtr& media, const QString& storageKey)
{
    PCLogControl::outputLog("syncTest2--->: calculating %s", qPrintable(syncText(media)));
    const PCDeviceStorageInfoPtr storage = storageForKey(storageKey);
    if (!storage || !media) {
        PCLogControl::outputLog("<---syncTest2: no storage found");
        return nullptr;
    }
    auto operation = std::make_shared<PCMediaSyncOperation>();
    operation->setOp(kPCMediaSyncOpNop);
    const auto failed = [&](const char* format, const QString& path, const OBLError& error) {
        PCLogControl::outputLog(format, qPrintable(path), qPrintable(syncText(error)));
        operation->setOp(kPCMediaSyncOpFailed);
        operation->setError(isErrorSet(error) ? error : CFileManager::fileError(path, EIO, true));
        return operation;
    };
    if (!available()) {
        PCLogControl::outputLog("deivce is not available");
        return operation;
    }
    media->setDeviceMediaPath(transferIllegalCharactors(media->deviceMediaPath()));
    bool syncedBefore = true;
    if (media->deviceMediaPath().startsWith(u'@')) {
        const QString folder = transferIllegalCharactors(PCMediaFolderOf(*this, *media, *storage));
        if (folder.size() >= mediaPathLimit) {
            PCLogControl::outputLog("skip long path file in syncTest2. deviceParentPath=%s", qPrintable(folder));
            return operation;
        }
        OBLError folderError;
        if (!directoryExistsAtDevicePath(folder, &folderError) && isErrorSet(folderError))
            return failed("directoryExistsAtDevicePath:%s error:%s", folder, folderError);
        media->setDeviceMediaPath(PCJoinPath(folder, PCLastComponent(media->hostMediaPath())));
        syncedBefore = false;
    }
    const QString path = media->deviceMediaPath();
    if (path.size() >= mediaPathLimit) {
        PCLogControl::outputLog("skip long path file in syncTest2. deviceMediaPath=%s", qPrintable(path));
        return operation;
    }
    if (path.isEmpty()) {
        PCLogControl::outputLog("skip illegal deviceMediaPath. deviceMediaPath=%s", qPrintable(path));
        return operation;
    }
    OBLError fileError;
    const bool onPhone = fileExistsAtDevicePath(path, &fileError);
    if (isErrorSet(fileError))
        return failed("fileExistsAtDevicePath:%s error:%s", path, fileError);

    const qint64 size = qint64(media->size());
    if (!media->isInDB()) {
        if (onPhone) {
            operation->setOp(kPCMediaSyncOpRemoveOnDevice);
            operation->setSizeDelta(-size);
            PCLogControl::outputLog("<---syncTest2: kPCMediaSyncOpRemoveOnDevice");
        } else {
            PCLogControl::outputLog("<---syncTest2: kPCMediaSyncOpNop");
        }
        return operation;
    }
    if (!onPhone) {
        operation->setOp(kPCMediaSyncOpCopyToDevice);
        operation->setSizeDelta(size);
        PCLogControl::outputLog("<---syncTest2: kPCMediaSyncOpCopyToDevice");
        return operation;
    }
    if (!syncedBefore) {
        media->setDeviceMediaPath(
            PCJoinPath(PCParentPath(path), getUniqueFileNameInDeviceParentPath(PCLastComponent(path), PCParentPath(path))));
        operation->setOp(kPCMediaSyncOpCopyToDevice);
        operation->setSizeDelta(size);
        PCLogControl::outputLog("<---syncTest2: kPCMediaSyncOpCopyToDevice %s", qPrintable(media->deviceMediaPath()));
        return operation;
    }
    OBLError attributeError;
    const auto attributes = attributesOfItemAtDevicePath(path, &attributeError);
    if (!attributes)
        return failed("attributesOfItemAtDevicePath:%s error:%s", path, attributeError);
    const QDateTime hostTime = media->hostMediaModifiedDate();
    const QDateTime deviceTime = media->deviceMediaModifiedDate();
    // A date that was never recorded cannot show the copy is current.
    bool outOfDate = !hostTime.isValid() || !deviceTime.isValid();
    if (!outOfDate) {
        outOfDate = needUpdateModifiedDate() ? hostTime > deviceTime
                                             : qAbs(deviceTime.msecsTo(hostTime)) > 1000;
    }
    if (!outOfDate) {
        PCLogControl::outputLog("<---syncTest2: kPCDeviceSyncOpNop");
        return operation;
    }
    PCLogControl::outputLog("PC_ModifyTime:%s,Device_ModifyTime:%s", qPrintable(hostTime.toString(Qt::ISODateWithMs)),
                            qPrintable(deviceTime.toString(Qt::ISODateWithMs)));
    operation->setOp(kPCMediaSyncOpReplaceOnDevice);
    operation->setSizeDelta(size - qint64(attributes->value(CFileManager::fileSizeKey).toULongLong()));
    operation->setBufferSize(media->size());
    PCLogControl::outputLog("<---syncTest2: kPCMediaSyncOpReplaceOnDevice");
    return operation;
}

bool PCDevice::syncMedia2(const QList<PCDeviceMediaPtr>& medias, const QString& toStorage,
                          DeviceMediaSyncDelegate* delegate, const QVariant& userData)
{
    PCLogControl::outputLog("syncMedia2----->");
    const PCDeviceStorageInfoPtr storage = storageForKey(toStorage);
    if (!storage) {
        PCLogControl::outputLog("<-----syncMedia2: no storage found");
        return false;
    }
    if (!delegate)
        return false;
    PCLogControl::outputLog("mediaSyncingDidStart");
    delegate->mediaSyncingDidStart(shared_from_this(), userData);
    qint64 delta = 0;
    bool result = true;
    OBLError error;
    for (const PCDeviceMediaPtr& media : medias) {
        if (!media)
            continue;
        PCLogControl::outputLog("--->syncing2:%s", qPrintable(syncText(media)));
        PCMediaSyncOperationPtr operation;
        if (!delegate->syncing2(media, &operation, userData)) {
            PCLogControl::outputLog("user canceled");
            error = createDCError(1);
            delegate->synced2(media, operation, error, userData);
            break;
        }
        if (!operation) {
            PCLogControl::outputLog("no operation specified, calculate operation");
            if (!available())
                return false;
            operation = syncTest2(media, storage->storageType());
            if (!operation)
                operation = std::make_shared<PCMediaSyncOperation>();
        }
        if (operation->op() == kPCMediaSyncOpFailed) {
            error = operation->error();
            PCLogControl::outputLog("<---synced2:%s error:%s", qPrintable(syncText(media)), qPrintable(syncText(error)));
            result = false;
            delegate->synced2(media, operation, error, userData);
            break;
        }
        media->setDeviceMediaPath(transferIllegalCharactors(media->deviceMediaPath()));
        const QString path = media->deviceMediaPath();
        bool ends = false;
        const auto fail = [&](const OBLError& stepError, const QString& what) {
            error = isErrorSet(stepError) ? stepError : CFileManager::fileError(what, EIO, false);
            result = false;
            ends = true;
        };
        if (path.size() >= mediaPathLimit) {
            PCLogControl::outputLog("skip long path file in syncMedia2. path=%s", qPrintable(path));
        } else if (operation->op() == kPCMediaSyncOpCopyToDevice) {
            if (!hostFileExists(media)) {
                PCLogControl::outputLog("skip unexist file in syncMedia2. path=%s", qPrintable(media->hostMediaPath()));
            } else {
                OBLError stepError;
                const QString folder = PCParentPath(path);
                if (!directoryExistsAtDevicePath(folder, nullptr)
                    && !createDirectoryAtDevicePath(folder, true, {}, &stepError)) {
                    fail(stepError, folder);
                } else if (!sendFile(media->hostMediaPath(), path, &stepError)) {
                    fail(isErrorSet(stepError) ? stepError : createDCError(51), path);
                } else {
                    media->setDeviceMediaModifiedDate(PCCopiedDeviceDate(*this, *media, path));
                    delta += operation->sizeDelta();
                }
            }
        } else if (operation->op() == kPCMediaSyncOpRemoveOnDevice) {
            OBLError stepError;
            if (removeFileAtDevicePath(path, &stepError))
                delta += operation->sizeDelta();
            else
                fail(stepError, path);
        } else if (operation->op() == kPCMediaSyncOpReplaceOnDevice) {
            if (!hostFileExists(media)) {
                PCLogControl::outputLog("skip unexist file in syncMedia2. path=%s", qPrintable(media->hostMediaPath()));
            } else {
                const QString folder = PCParentPath(path);
                const QString name = PCLastComponent(path);
                const QString parkedName = getUniqueFileNameInDeviceParentPath(name, folder);
                const QString parked = PCJoinPath(folder, parkedName);
                OBLError stepError;
                if (!renameFileAtDevicePath(path, parkedName, &stepError)) {
                    fail(stepError, path);
                } else if (!sendFile(media->hostMediaPath(), path, &stepError)) {
                    if (!renameFileAtDevicePath(parked, name, nullptr))
                        PCLogControl::outputLog("rename %s to %s failed", qPrintable(parked), qPrintable(name));
                    fail(isErrorSet(stepError) ? stepError : createDCError(51), path);
                } else {
                    media->setDeviceMediaModifiedDate(PCCopiedDeviceDate(*this, *media, path));
                    OBLError removeError;
                    if (removeFileAtDevicePath(parked, &removeError)) {
                        delta += operation->sizeDelta();
                    } else {
                        PCLogControl::outputLog("remove %s failed: %s, ignore", qPrintable(parked),
                                                qPrintable(syncText(removeError)));
                        delta += qint64(media->size());
                    }
                }
            }
        }
        PCLogControl::outputLog("<---synced2:%s error:%s", qPrintable(syncText(media)), qPrintable(syncText(error)));
        delegate->synced2(media, operation, error, userData);
        if (ends)
            break;
    }
    PCLogControl::outputLog(" mediaSyncingFinished:%s storageSizeDelta:%lld userData:%s", qPrintable(syncText(error)),
                            static_cast<long long>(delta), qPrintable(userData.toString()));
    delegate->mediaSyncingFinished(error, delta, userData);
    PCLogControl::outputLog("<-----syncMedia2");
    return result;
}
