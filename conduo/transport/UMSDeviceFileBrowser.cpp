// The file browser's primitives of the mass-storage device: listings,
// copies both ways and within the phone, removals, new folders and renames,
// built on the device's own file operations, so they act on the mounted
// volumes or, while the phone keeps its volumes, through the phone service.
// Paths in are device paths; the listing's paths are relative to the
// storage's mount point, as the browser's tree keeps them.
#include "UMSDevice.h"

#include "CFileManager.h"
#include "DCServiceFiles.h"
#include "FileOperationDelegate.h"
#include "PCMediaPath.h"

#include "DCError.h"
#include "PCLogControl.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// The conflict answers' bits (FileOperationDelegate::conflictProcess).
constexpr quint32 browserSkipFile = 0x01;
constexpr quint32 browserBothFile = 0x04;
constexpr quint32 browserSkipFolder = 0x08;
constexpr quint32 browserReplaceFolder = 0x10;
constexpr quint32 browserBothFolder = 0x40;
// The answer without a delegate to ask: keep what is there.
constexpr quint32 browserUnasked = 0xFFFFFFFFu & ~0x7Fu;

constexpr int browserOpRemove = 1;
constexpr int browserOpToHost = 4;
constexpr int browserOpToDevice = 5;

bool browserWants(FileOperationDelegate* delegate, FileOperationDelegate::Method method)
{
    return delegate && delegate->answers(method);
}

bool browserGoesOn(FileOperationDelegate* delegate, const FileProcessInfoPtr& info, int operation)
{
    return !browserWants(delegate, FileOperationDelegate::Method::fileProcessing) || delegate->fileProcessing(info, operation);
}

void browserFinished(FileOperationDelegate* delegate, const FileProcessInfoPtr& info, int operation)
{
    if (browserWants(delegate, FileOperationDelegate::Method::fileProcessFinished))
        delegate->fileProcessFinished(info, operation);
}

void browserMediaUpdated(FileOperationDelegate* delegate, const QList<DeviceMapMediaPtr>& media)
{
    if (!media.isEmpty() && browserWants(delegate, FileOperationDelegate::Method::deviceMapMediaUpdated))
        delegate->deviceMapMediaUpdated(media);
}

quint32 browserConflict(FileOperationDelegate* delegate, const FileProcessInfoPtr& info, bool isRoot)
{
    if (!browserWants(delegate, FileOperationDelegate::Method::conflictProcess))
        return browserUnasked;
    return delegate->conflictProcess(info, isRoot);
}

// A name from the phone that may become part of a host path.
bool browserSafeName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") && !name.contains(u'/')
           && !name.contains(QChar(0));
}

bool browserHidden(const QString& name)
{
    return name.startsWith(u'.');
}

} // namespace

QString UMSDevice::mountPointOf(const QString& devicePath) const
{
    QString best;
    for (const auto& storage : storages()) {
        const QString mount = storage->mountPoint();
        if (PCPathHasPrefix(devicePath, mount) && mount.size() > best.size())
            best = mount;
    }
    return best;
}

PCFileAttrPtr UMSDevice::browserAttr(const QString& devicePath, bool isFolder, const QVariantMap& attributes) const
{
    auto attr = std::make_shared<PCFileAttr>();
    const QString mount = mountPointOf(devicePath);
    QString relative = devicePath.mid(mount.size());
    if (!relative.startsWith(u'/'))
        relative.prepend(u'/');
    attr->setFullPath(relative);
    attr->setName(PCLastComponent(devicePath));
    attr->setIsFolder(isFolder);
    attr->setFileSize(isFolder ? 0 : attributes.value(CFileManager::fileSizeKey).toULongLong());
    attr->setLastModifiedDate(attributes.value(CFileManager::fileModificationDateKey).toDateTime());
    return attr;
}

std::optional<QList<PCFileAttrPtr>> UMSDevice::kGetFileAndFoldersInFolder(const QString& devicePath, OBLError* error)
{
    clearError(error);
    if (mountPointOf(devicePath).isEmpty()) {
        setError(error, DCErrorWithCode(15));
        return std::nullopt;
    }
    bool isDirectory = false;
    if (!itemExistsAtDevicePath(devicePath, &isDirectory, nullptr) || !isDirectory) {
        PCLogControl::outputLog("kGetFileAndFoldersInFolder: no folder %s", qUtf8Printable(devicePath));
        setError(error, DCErrorWithCode(44));
        return std::nullopt;
    }
    OBLError listError;
    const std::optional<QStringList> names = contentsOfDirectoryAtPath(devicePath, &listError);
    if (!names || isErrorSet(listError)) {
        setError(error, isErrorSet(listError) ? listError : DCErrorWithCode(44));
        return std::nullopt;
    }
    QList<PCFileAttrPtr> attrs;
    for (const QString& name : *names) {
        if (!browserSafeName(name))
            continue;
        const QString path = PCJoinPath(devicePath, name);
        bool folder = false;
        if (!itemExistsAtDevicePath(path, &folder, nullptr))
            continue;
        attrs.append(browserAttr(path, folder, attributesOfItemAtDevicePath(path, nullptr).value_or(QVariantMap())));
    }
    return attrs;
}

bool UMSDevice::kIsItemExist(const QString& devicePath, bool* isDir, OBLError* error)
{
    return itemExistsAtDevicePath(devicePath, isDir, error);
}

PCFileAttrPtr UMSDevice::kCreateFolder(const QString& devicePath, OBLError* error)
{
    if (!createDirectoryAtDevicePath(devicePath, false, {}, error))
        return nullptr;
    return browserAttr(devicePath, true, attributesOfItemAtDevicePath(devicePath, nullptr).value_or(QVariantMap()));
}

bool UMSDevice::kRenameItem(const QString& devicePath, const QString& newName, bool isDir,
                            FileOperationDelegate* delegate, OBLError* error)
{
    const QString newPath = PCJoinPath(PCParentPath(devicePath), PCLastComponent(newName));
    // What the renamed folder held, to tell the media collection afterwards.
    QStringList relatives{QString()};
    if (isDir)
        relatives = subpathsOfDirectoryAtDevicePath(devicePath, nullptr).value_or(QStringList());
    if (!renameFileAtDevicePath(devicePath, newName, error))
        return false;
    QList<DeviceMapMediaPtr> pairs;
    for (const QString& relative : relatives) {
        const QString oldFile = relative.isEmpty() ? devicePath : PCJoinPath(devicePath, relative);
        const QString newFile = relative.isEmpty() ? newPath : PCJoinPath(newPath, relative);
        bool folder = false;
        if (!itemExistsAtDevicePath(newFile, &folder, nullptr) || folder)
            continue;
        const QVariantMap attributes = attributesOfItemAtDevicePath(newFile, nullptr).value_or(QVariantMap());
        const quint64 size = attributes.value(CFileManager::fileSizeKey).toULongLong();
        const QDateTime date = attributes.value(CFileManager::fileModificationDateKey).toDateTime();
        pairs.append(DeviceMapMedia::initWithInfo(oldFile, size, date));
        pairs.append(DeviceMapMedia::initWithInfo(newFile, size, date));
    }
    browserMediaUpdated(delegate, pairs);
    return true;
}

bool UMSDevice::kRemoveItem(const QString& devicePath, bool isDir, FileOperationDelegate* delegate, OBLError* error)
{
    clearError(error);
    const auto info = std::make_shared<FileProcessInfo>(devicePath, QString(), isDir);
    if (!browserGoesOn(delegate, info, browserOpRemove)) {
        PCLogControl::outputLog("User canceled when remove %s", qUtf8Printable(devicePath));
        setError(error, DCErrorWithCode(1));
        return true;
    }
    QStringList files;
    QStringList folders;
    if (isDir) {
        for (const QString& relative : subpathsOfDirectoryAtDevicePath(devicePath, nullptr).value_or(QStringList())) {
            const QString full = PCJoinPath(devicePath, relative);
            bool folder = false;
            if (itemExistsAtDevicePath(full, &folder, nullptr))
                (folder ? folders : files).append(full);
        }
        // Deepest folders first, the folder itself last.
        std::sort(folders.begin(), folders.end(),
                  [](const QString& a, const QString& b) { return a.count(u'/') > b.count(u'/'); });
        folders.append(devicePath);
    } else {
        files.append(devicePath);
    }
    bool result = true;
    QList<DeviceMapMediaPtr> removed;
    for (const QString& file : files) {
        const QVariantMap attributes = attributesOfItemAtDevicePath(file, nullptr).value_or(QVariantMap());
        const bool gone = removeFileAtDevicePath(file, isDir ? nullptr : error);
        result = result && gone;
        browserFinished(delegate, std::make_shared<FileProcessInfo>(file, QString(), false), browserOpRemove);
        if (gone)
            removed.append(DeviceMapMedia::initWithInfo(file, attributes.value(CFileManager::fileSizeKey).toULongLong(),
                                                        attributes.value(CFileManager::fileModificationDateKey).toDateTime()));
    }
    browserMediaUpdated(delegate, removed);
    for (const QString& folder : folders) {
        // Emptied above: the folder goes by itself.
        if (!removeFileAtDevicePath(folder, nullptr)) {
            PCLogControl::outputLog("kRemoveItem: folder %s stays", qUtf8Printable(folder));
            result = false;
        }
    }
    if (!result && error && !isErrorSet(*error))
        setError(error, DCErrorWithCode(7));
    return result;
}

QString UMSDevice::freeDeviceName(const QString& name, const QString& folder)
{
    QString base;
    QString extension;
    PCSplitExtension(name, &base, &extension);
    QString candidate = name;
    for (int n = 1; itemExistsAtDevicePath(PCJoinPath(folder, candidate), nullptr, nullptr); ++n)
        candidate = extension.isEmpty() ? QStringLiteral("%1_%2").arg(base).arg(n)
                                        : QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(extension);
    return candidate;
}

bool UMSDevice::sendFileTo(const QString& hostPath, const QString& devicePath, FileOperationDelegate* delegate,
                           OBLError* error)
{
    const bool sent = sendFile(hostPath, devicePath, error);
    if (sent) {
        const QFileInfo host(hostPath);
        browserMediaUpdated(delegate, {DeviceMapMedia::initWithInfo(devicePath, quint64(host.size()), host.lastModified())});
    }
    return sent;
}

bool UMSDevice::sendFolderTo(const QString& hostFolder, const QString& devicePath, FileOperationDelegate* delegate,
                             OBLError* error)
{
    clearError(error);
    if (!createDirectoryAtDevicePath(devicePath, true, {}, error)) {
        PCLogControl::outputLog("sendFolder failed when create directory %s", qUtf8Printable(devicePath));
        return false;
    }
    const std::optional<QStringList> names = CFileManager().contentsOfDirectoryAtPath(hostFolder, error);
    if (!names)
        return false;
    for (const QString& name : *names) {
        if (browserHidden(name))
            continue;
        const QString source = PCJoinPath(hostFolder, name);
        const bool isDir = QFileInfo(source).isDir();
        QString target = transferIllegalCharactors(PCJoinPath(devicePath, name));
        const auto info = std::make_shared<FileProcessInfo>(source, target, isDir);
        if (!browserGoesOn(delegate, info, browserOpToDevice)) {
            setError(error, DCErrorWithCode(1));
            return false;
        }
        bool targetIsDir = false;
        const bool targetExists = itemExistsAtDevicePath(target, &targetIsDir, nullptr);
        if (isDir) {
            if (targetExists) {
                const quint32 answer = browserConflict(delegate, info, true);
                if (answer == 0 || (answer & browserSkipFolder))
                    continue;
                if (answer & browserReplaceFolder) {
                    if (!kRemoveItem(target, true, nullptr, error))
                        return false;
                } else if (answer & browserBothFolder) {
                    target = PCJoinPath(devicePath, freeDeviceName(name, devicePath));
                }
            }
            if (!sendFolderTo(source, target, delegate, error))
                return false;
            continue;
        }
        if (targetExists) {
            const quint32 answer = browserConflict(delegate, info, false);
            if (answer == 0 || (answer & browserSkipFile)) {
                browserFinished(delegate, info, browserOpToDevice);
                continue;
            }
            if (answer & browserBothFile)
                target = PCJoinPath(devicePath, freeDeviceName(name, devicePath));
        }
        const bool sent = sendFileTo(source, target, delegate, error);
        browserFinished(delegate, info, browserOpToDevice);
        if (!sent)
            return false;
    }
    return true;
}

bool UMSDevice::getFolderFrom(const QString& hostFolder, const QString& devicePath, FileOperationDelegate* delegate,
                              OBLError* error)
{
    clearError(error);
    if (!QFileInfo(hostFolder).isDir() && !CFileManager().createDirectoryAtPath(hostFolder, true, {}, error))
        return false;
    OBLError listError;
    const std::optional<QStringList> names = contentsOfDirectoryAtPath(devicePath, &listError);
    if (!names || isErrorSet(listError)) {
        setError(error, isErrorSet(listError) ? listError : DCErrorWithCode(44));
        return false;
    }
    bool skippedName = false;
    for (const QString& name : *names) {
        const QString source = PCJoinPath(devicePath, name);
        if (!browserSafeName(name)) {
            // A name the phone made up must not lead anywhere else on the host.
            skippedName = true;
            continue;
        }
        bool isDir = false;
        if (!itemExistsAtDevicePath(source, &isDir, nullptr))
            continue;
        QString target = PCJoinPath(hostFolder, name);
        const auto info = std::make_shared<FileProcessInfo>(source, target, isDir);
        if (!browserGoesOn(delegate, info, browserOpToHost)) {
            setError(error, DCErrorWithCode(1));
            return false;
        }
        bool targetIsDir = false;
        const bool targetExists = CFileManager().fileExistsAtPath(target, &targetIsDir);
        if (!isDir) {
            if (targetExists) {
                const quint32 answer = browserConflict(delegate, info, false);
                if (answer == 0 || (answer & browserSkipFile)) {
                    browserFinished(delegate, info, browserOpToHost);
                    continue;
                }
                if (answer & browserBothFile)
                    target = PCJoinPath(hostFolder, getUniqueFileNameInParentPath(name, hostFolder));
            }
            const bool got = getFile(target, source, error);
            browserFinished(delegate, info, browserOpToHost);
            if (!got)
                return false;
            continue;
        }
        if (targetExists && targetIsDir) {
            const quint32 answer = browserConflict(delegate, info, true);
            if (answer == 0 || (answer & browserSkipFolder))
                continue;
            if (answer & browserReplaceFolder) {
                if (!CFileManager().removeItemAtPath(target, error))
                    return false;
            } else if (answer & browserBothFolder) {
                target = PCJoinPath(hostFolder, getUniqueFileNameInParentPath(name, hostFolder));
            }
        }
        if (!getFolderFrom(target, source, delegate, error))
            return false;
    }
    if (skippedName) {
        setError(error, DCErrorWithCode(39));
        return false;
    }
    return true;
}

PCFileAttrPtr UMSDevice::kCopyItem(const QString& srcPath, const QString& toPath, bool isDir, int copyItemOp,
                                   FileOperationDelegate* delegate, OBLError* error)
{
    clearError(error);
    if (copyItemOp < 1 || copyItemOp > 3) {
        PCLogControl::outputLog("kCopyItem failed. the copyItemOp is not support");
        setError(error, DCErrorWithCode(51));
        return nullptr;
    }
    const auto info = std::make_shared<FileProcessInfo>(srcPath, toPath, isDir);
    const auto written = [&](const QString& devicePath) -> PCFileAttrPtr {
        bool folder = false;
        if (!itemExistsAtDevicePath(devicePath, &folder, nullptr))
            return nullptr;
        return browserAttr(devicePath, folder, attributesOfItemAtDevicePath(devicePath, nullptr).value_or(QVariantMap()));
    };
    // A phone destination that exists already: the target to write, or none to skip.
    const auto phoneTarget = [&](QString target) -> std::optional<QString> {
        if (!itemExistsAtDevicePath(target, nullptr, nullptr))
            return target;
        const quint32 answer = browserConflict(delegate, info, true);
        if (answer == 0 || (answer & (isDir ? browserSkipFolder : browserSkipFile)))
            return std::nullopt;
        if (isDir && (answer & browserReplaceFolder)) {
            if (!kRemoveItem(target, true, nullptr, error))
                return std::nullopt;
        } else if (answer & (isDir ? browserBothFolder : browserBothFile)) {
            const QString parent = PCParentPath(target);
            target = PCJoinPath(parent, freeDeviceName(PCLastComponent(target), parent));
        }
        return target;
    };
    const auto sendItem = [&](const QString& source, const QString& target) {
        if (isDir)
            return sendFolderTo(source, target, delegate, error);
        const bool sent = sendFileTo(source, target, delegate, error);
        browserFinished(delegate, info, browserOpToDevice);
        return sent;
    };

    if (copyItemOp == 1) {
        if (!browserGoesOn(delegate, info, browserOpToDevice)) {
            setError(error, DCErrorWithCode(1));
            return nullptr;
        }
        const std::optional<QString> target = phoneTarget(transferIllegalCharactors(toPath));
        if (!target)
            return nullptr;
        info->setDstPath(*target);
        return sendItem(srcPath, *target) ? written(*target) : nullptr;
    }

    if (copyItemOp == 2) {
        if (!browserGoesOn(delegate, info, browserOpToHost)) {
            setError(error, DCErrorWithCode(1));
            return nullptr;
        }
        QString target = toPath;
        bool targetIsDir = false;
        if (CFileManager().fileExistsAtPath(target, &targetIsDir)) {
            const quint32 answer = browserConflict(delegate, info, true);
            if (answer == 0 || (answer & (isDir ? browserSkipFolder : browserSkipFile)))
                return nullptr;
            const QString parent = QFileInfo(target).path();
            if (isDir && (answer & browserReplaceFolder)) {
                if (!CFileManager().removeItemAtPath(target, error))
                    return nullptr;
            } else if (answer & (isDir ? browserBothFolder : browserBothFile)) {
                target = PCJoinPath(parent, getUniqueFileNameInParentPath(QFileInfo(target).fileName(), parent));
            }
        }
        info->setDstPath(target);
        if (!isDir)
            QDir().mkpath(QFileInfo(target).path());
        const bool got = isDir ? getFolderFrom(target, srcPath, delegate, error) : getFile(target, srcPath, error);
        if (!isDir)
            browserFinished(delegate, info, browserOpToHost);
        if (!got)
            return nullptr;
        const QFileInfo host(target);
        auto attr = std::make_shared<PCFileAttr>();
        attr->setFileSize(isDir ? 0 : quint64(host.size()));
        attr->setLastModifiedDate(host.lastModified());
        attr->setIsFolder(isDir);
        attr->setName(host.fileName());
        attr->setFullPath(target);
        return attr;
    }

    // Within the phone: through a copy on the host.
    const QString name = PCLastComponent(srcPath);
    if (!browserSafeName(name)) {
        setError(error, DCErrorWithCode(39));
        return nullptr;
    }
    QTemporaryDir exchange(PCJoinPath(QDir::tempPath(), QStringLiteral("orbilo-phone-copy-XXXXXX")));
    if (!exchange.isValid()) {
        setError(error, DCErrorWithCode(51));
        return nullptr;
    }
    if (!browserGoesOn(delegate, info, browserOpToDevice)) {
        setError(error, DCErrorWithCode(1));
        return nullptr;
    }
    const std::optional<QString> target = phoneTarget(toPath);
    if (!target)
        return nullptr;
    const QString staged = exchange.filePath(name);
    const bool got = isDir ? getFolderFrom(staged, srcPath, delegate, error) : getFile(staged, srcPath, error);
    if (!isDir) {
        // The engine counts each file of a copy within the phone twice: got, then sent.
        const auto fetched = std::make_shared<FileProcessInfo>(srcPath, staged, false);
        browserFinished(delegate, fetched, browserOpToHost);
    }
    if (!got) {
        PCLogControl::outputLog("kCopyItem failed. get %s to %s failed", qUtf8Printable(srcPath), qUtf8Printable(staged));
        return nullptr;
    }
    info->setDstPath(*target);
    return sendItem(staged, *target) ? written(*target) : nullptr;
}
