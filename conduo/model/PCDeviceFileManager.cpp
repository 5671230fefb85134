// The file browser's requests: a storage key and a path become a device
// path, and the transport's primitives do the work. The base answers the
// primitives with a log line and an empty result; only a transport that can
// browse the phone's files supplies them.
#include "PCDevice.h"

#include "DCError.h"
#include "FileOperationDelegate.h"

#include "PCLogControl.h"

namespace {

constexpr int fmStorageMissingCode = 15;
constexpr int fmFileMissingCode = 34;
constexpr int fmCopyFailedCode = 51;
// File-operation codes of the finishing report.
constexpr int fmOperationDelete = 1;

// The path below a mount point, joined at one "/".
QString fmBelowMountPoint(const QString& mountPoint, const QString& relative)
{
    QStringView tail(relative);
    while (tail.startsWith(u'/'))
        tail = tail.mid(1);
    if (tail.isEmpty())
        return mountPoint;
    return mountPoint.endsWith(u'/') ? mountPoint + tail.toString() : mountPoint + u'/' + tail.toString();
}

// The storage of a key; logs the operation's message and sets error 15
// when there is none.
PCDeviceStorageInfoPtr fmStorage(const PCDevice& device, const QString& storageType, const char* operation,
                                 OBLError* error)
{
    PCDeviceStorageInfoPtr storage = device.storageForKey(storageType);
    if (!storage) {
        PCLogControl::outputLog("%s failed because storage is nil. storageType[%s]", operation,
                                qPrintable(storageType));
        setError(error, DCErrorWithCode(fmStorageMissingCode));
    }
    return storage;
}

int fmFinishingCode(int copyItemOp)
{
    // Kind 1 host to phone, 2 phone to host, 3 within the phone.
    static constexpr int codes[] = {0, 5, 4, 3};
    return codes[copyItemOp];
}

bool fmReportsWhole(FileOperationDelegate* delegate)
{
    return delegate && delegate->answers(FileOperationDelegate::Method::wholeProcessFinished);
}

} // namespace

std::optional<QList<PCFileAttrPtr>> PCDevice::fmGetItemsInFolder(const QString& folderPath,
                                                                 const QString& storageType, OBLError* error)
{
    const PCDeviceStorageInfoPtr storage =
        fmStorage(*this, storageType, "fmGetItemsInFolder", error);
    if (!storage)
        return std::nullopt;
    const QString mountPoint = storage->mountPoint();
    QString devicePath;
    if (folderPath == u'/')
        devicePath = mountPoint.endsWith(u'/') ? mountPoint : mountPoint + u'/';
    else if (folderPath.size() < mountPoint.size() || !folderPath.startsWith(mountPoint))
        devicePath = fmBelowMountPoint(mountPoint, folderPath);
    else
        devicePath = folderPath; // already a device path
    return kGetFileAndFoldersInFolder(devicePath, error);
}

bool PCDevice::fmIsItemExist(const QString& path, bool* isDir, const QString& storageType, OBLError* error)
{
    const PCDeviceStorageInfoPtr storage =
        fmStorage(*this, storageType, "fmIsItemExist", error);
    if (!storage)
        return false;
    return kIsItemExist(fmBelowMountPoint(storage->mountPoint(), path), isDir, error);
}

PCFileAttrPtr PCDevice::fmCopyItem(const FileProcessInfoPtr& fileProcessInfo, int copyItemOp,
                                   const QString& storageType, FileOperationDelegate* delegate, OBLError* error)
{
    if (!fileProcessInfo) {
        PCLogControl::outputLog("fmCopyItem failed because fileProcessInfo is nil.");
        setError(error, DCErrorWithCode(fmStorageMissingCode));
        return nullptr;
    }
    if (!available() || storageType.isEmpty())
        return nullptr;
    if (!fmStorage(*this, storageType, "fmCopyItem", error))
        return nullptr;
    if (copyItemOp < 1 || copyItemOp > 3) {
        setError(error, DCErrorWithCode(fmCopyFailedCode));
        return nullptr;
    }
    try {
        const PCFileAttrPtr written = kCopyItem(fileProcessInfo->srcPath(), fileProcessInfo->dstPath(),
                                                fileProcessInfo->isDir(), copyItemOp, delegate, error);
        if (fmReportsWhole(delegate)) {
            // The copy may have taken a free name beside an existing item.
            if (written)
                fileProcessInfo->setDstPath(written->fullPath());
            delegate->wholeProcessFinished(fileProcessInfo, fmFinishingCode(copyItemOp));
        }
    } catch (...) {
        // A transport's failure mid-copy ends the request; the error says what was known.
    }
    return nullptr;
}

bool PCDevice::fmRemoveItem(const FileProcessInfoPtr& fileProcessInfo, const QString& storageType,
                            FileOperationDelegate* delegate, OBLError* error)
{
    if (!fileProcessInfo) {
        setError(error, DCErrorWithCode(fmFileMissingCode));
        return false;
    }
    if (!fmStorage(*this, storageType, "fmRemoveItem", error))
        return false;
    const bool removed = kRemoveItem(fileProcessInfo->srcPath(), fileProcessInfo->isDir(), delegate, error);
    if (fmReportsWhole(delegate))
        delegate->wholeProcessFinished(fileProcessInfo, fmOperationDelete);
    return removed;
}

PCFileAttrPtr PCDevice::fmCreateFolder(const QString& path, const QString& storageType, OBLError* error)
{
    const PCDeviceStorageInfoPtr storage =
        fmStorage(*this, storageType, "fmCreateFolder", error);
    if (!storage)
        return nullptr;
    return kCreateFolder(fmBelowMountPoint(storage->mountPoint(), path), error);
}

bool PCDevice::fmRenameItem(const QString& path, const QString& newName, bool isDir, const QString& storageType,
                            FileOperationDelegate* delegate, OBLError* error)
{
    const PCDeviceStorageInfoPtr storage =
        fmStorage(*this, storageType, "fmRenameItem", error);
    if (!storage)
        return false;
    return kRenameItem(fmBelowMountPoint(storage->mountPoint(), path), newName, isDir, delegate, error);
}

std::optional<QList<PCFileAttrPtr>> PCDevice::kGetFileAndFoldersInFolder(const QString&, OBLError*)
{
    logNotImplemented(Operation::kGetFileAndFoldersInFolder);
    return std::nullopt;
}

bool PCDevice::kIsItemExist(const QString&, bool*, OBLError*)
{
    logNotImplemented(Operation::kIsItemExist);
    return defaultBool(Operation::kIsItemExist);
}

PCFileAttrPtr PCDevice::kCopyItem(const QString&, const QString&, bool, int, FileOperationDelegate*, OBLError*)
{
    logNotImplemented(Operation::kCopyItem);
    return nullptr;
}

bool PCDevice::kRemoveItem(const QString&, bool, FileOperationDelegate*, OBLError*)
{
    logNotImplemented(Operation::kRemoveItem);
    return defaultBool(Operation::kRemoveItem);
}

PCFileAttrPtr PCDevice::kCreateFolder(const QString&, OBLError*)
{
    logNotImplemented(Operation::kCreateFolder);
    return nullptr;
}

bool PCDevice::kRenameItem(const QString&, const QString&, bool, FileOperationDelegate*, OBLError*)
{
    logNotImplemented(Operation::kRenameItem);
    return defaultBool(Operation::kRenameItem);
}
