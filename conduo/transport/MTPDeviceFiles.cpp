// The file operations of the MTP device: paths resolved to nodes of the
// storages' cached trees, transfers over the session, and the media
// collection kept in step with every change.
#include "MTPDevice.h"

#include "CFileManager.h"
#include "FileOperationDelegate.h"
#include "MtpFileType.h"
#include "NSString_FileType.h"
#include "PCMediaPath.h"

#include "DCError.h"
#include "OBLClock.h"
#include "PCLogControl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <deque>

void mtpRaiseTransfer(bool raised);

namespace {

constexpr quint32 conflictSkipFile = 0x01;
constexpr quint32 conflictBothFile = 0x04;
constexpr quint32 conflictSkipFolder = 0x08;
constexpr quint32 conflictReplaceFolder = 0x10;
constexpr quint32 conflictBothFolder = 0x40;

constexpr int opRemove = 1;
constexpr int opToHost = 4;
constexpr int opToDevice = 5;

QString nfc(const QString& path)
{
    return path.normalized(QString::NormalizationForm_C);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A name from the phone that may become part of a host path.
bool isSafeHostName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") && !name.contains(u'/')
           && !name.contains(QChar(0));
}

bool wants(FileOperationDelegate* delegate, FileOperationDelegate::Method method)
{
    return delegate && delegate->answers(method);
}

bool userGoesOn(FileOperationDelegate* delegate, const FileProcessInfoPtr& info, int operation)
{
    return !wants(delegate, FileOperationDelegate::Method::fileProcessing)
           || delegate->fileProcessing(info, operation);
}

void finished(FileOperationDelegate* delegate, const FileProcessInfoPtr& info, int operation)
{
    if (wants(delegate, FileOperationDelegate::Method::fileProcessFinished))
        delegate->fileProcessFinished(info, operation);
}

void mediaUpdated(FileOperationDelegate* delegate, const QList<DeviceMapMediaPtr>& media)
{
    if (wants(delegate, FileOperationDelegate::Method::deviceMapMediaUpdated))
        delegate->deviceMapMediaUpdated(media);
}

std::optional<quint32> askConflict(FileOperationDelegate* delegate, const FileProcessInfoPtr& info, bool isRoot)
{
    if (!wants(delegate, FileOperationDelegate::Method::conflictProcess))
        return std::nullopt;
    return delegate->conflictProcess(info, isRoot);
}

// The part of a path after a storage's mount point.
QString restOf(const QString& path, const MTPDeviceStorageInfoPtr& storage)
{
    return path.mid(storage->mountPoint().size());
}

PCFileAttrPtr fileAttrOf(const MTPFile* node, const QString& fullPath)
{
    auto attr = std::make_shared<PCFileAttr>();
    attr->setFullPath(fullPath);
    attr->setName(node->name);
    attr->setFileSize(node->fileSize);
    attr->setLastModifiedDate(node->lastModifiedDate);
    attr->setIsFolder(node->isFolder());
    return attr;
}

// path without the mount point (when it starts with it, ignoring case).
QString relativeToMount(const QString& path, const MTPDeviceStorageInfoPtr& storage)
{
    const QString& mount = storage->mountPoint();
    if (path.startsWith(mount, Qt::CaseInsensitive))
        return path.mid(mount.size());
    return path;
}

QString uniqueHostName(PCDevice& device, const QString& name, const QString& folder)
{
    return device.getUniqueFileNameInParentPath(name, folder);
}

// The name itself when nothing (file or folder) holds it in the phone
// folder, else the first free "<base>_<n>[.<ext>]".
QString uniqueDeviceName(MTPDevice& device, const QString& name, const QString& folder)
{
    QString base;
    QString extension;
    PCSplitExtension(name, &base, &extension);
    QString candidate = name;
    for (int n = 1; device._itemExistsAtDevicePath(PCJoinPath(folder, candidate), nullptr, nullptr); ++n)
        candidate = extension.isEmpty() ? QStringLiteral("%1_%2").arg(base).arg(n)
                                        : QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(extension);
    return candidate;
}

} // namespace

// --- Resolution ---------------------------------------------------------------

MTPFile* MTPDevice::childNamed(MTPFile* folder, const MTPDeviceStorageInfoPtr& storage, const QString& name,
                               bool foldersOnly)
{
    for (MTPFile* node = getFilesAndFoldersInFolder(folder, storage); node; node = node->sibling) {
        if ((!foldersOnly || node->isFolder()) && sameName(node->name, name))
            return node;
    }
    return nullptr;
}

QString MTPDevice::fullPathOf(const MTPFile* node, const MTPDeviceStorageInfoPtr& storage) const
{
    QStringList names;
    for (const MTPFile* at = node; at && at != storage->root(); at = at->parent)
        names.prepend(at->name);
    QString path = storage->mountPoint();
    for (const QString& name : names)
        path = PCJoinPath(path, name);
    return path;
}

void MTPDevice::updateMedia(const DeviceMapMediaPtr& oldMedia, const DeviceMapMediaPtr& newMedia, int kind)
{
    updateMediaFileCollection(oldMedia, newMedia, kind);
}

MTPFile* MTPDevice::_itemExistsAtDevicePath(const QString& devicePath, bool* isDirectory, OBLError* error)
{
    if (!available())
        return nullptr;
    const QString path = nfc(devicePath);
    const MTPDeviceStorageInfoPtr storage = findMTPStorageByDevicePath(path);
    if (!storage) {
        setError(error, DCErrorWithCode(15));
        return nullptr;
    }
    const std::scoped_lock processLock(m_processLock);
    const QString rest = restOf(path, storage);
    const QStringList components = rest.split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty()) {
        if (isDirectory)
            *isDirectory = true;
        return storage->root();
    }
    MTPFile* current = storage->root();
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        if (!available()) {
            PCLogControl::outputLog("device is unavailable now.");
            setError(error, DCErrorWithCode(15));
            return nullptr;
        }
        current = childNamed(current, storage, components.at(i), true);
        if (!current)
            return nullptr;
    }
    MTPFile* const node = childNamed(current, storage, components.last(), false);
    if (node && isDirectory)
        *isDirectory = node->isFolder();
    return node;
}

MTPFile* MTPDevice::_fileExistsAtDevicePath(const QString& devicePath, OBLError* error)
{
    bool isDirectory = false;
    MTPFile* const node = _itemExistsAtDevicePath(devicePath, &isDirectory, error);
    if (node && isDirectory) {
        PCLogControl::outputLog("syncTest2:the filepath is dir");
        return nullptr;
    }
    return node;
}

MTPFile* MTPDevice::_directoryExistsAtDevicePath(const QString& devicePath, OBLError* error)
{
    if (!available())
        return nullptr;
    bool isDirectory = false;
    MTPFile* const node = _itemExistsAtDevicePath(devicePath, &isDirectory, error);
    return node && isDirectory ? node : nullptr;
}

bool MTPDevice::_isPathDir(const QString& devicePath, OBLError* error)
{
    bool isDirectory = false;
    return _itemExistsAtDevicePath(devicePath, &isDirectory, error) && isDirectory;
}

bool MTPDevice::itemExistsAtDevicePath(const QString& devicePath, bool* isDirectory, OBLError* error)
{
    clearError(error);
    if (_itemExistsAtDevicePath(devicePath, isDirectory, error))
        return true;
    PCLogControl::outputLog("%s does not exist on device: %s", qUtf8Printable(devicePath),
                            qUtf8Printable(error ? error->localizedDescription() : QString()));
    return false;
}

bool MTPDevice::fileExistsAtDevicePath(const QString& devicePath, OBLError* error)
{
    clearError(error);
    const QString path = nfc(devicePath);
    const int category = musicItemP(path) ? 2 : galleryItemP(path) ? 1 : 0;
    if (category != 0) {
        if (const PCMediaCollectionPtr collection = getMediaFileCollection(category)) {
            const auto group = collection->constFind(PCLastComponent(path).toLower());
            if (group != collection->cend() && group->contains(path.toLower()))
                return true;
        }
        // A miss in the phone's media store may only mean the store is
        // behind: the phone itself is asked.
    }
    if (_fileExistsAtDevicePath(path, error))
        return true;
    PCLogControl::outputLog("file %s does not exist on device: %s", qUtf8Printable(devicePath),
                            qUtf8Printable(error ? error->localizedDescription() : QString()));
    return false;
}

bool MTPDevice::directoryExistsAtDevicePath(const QString& devicePath, OBLError* error)
{
    clearError(error);
    if (_directoryExistsAtDevicePath(devicePath, error))
        return true;
    PCLogControl::outputLog("directory %s does not exist on device: %s", qUtf8Printable(devicePath),
                            qUtf8Printable(error ? error->localizedDescription() : QString()));
    return false;
}

std::optional<QVariantMap> MTPDevice::attributesOfItemAtDevicePath(const QString& devicePath, OBLError* error)
{
    clearError(error);
    const QString path = nfc(devicePath);
    const int category = musicItemP(path) ? 2 : galleryItemP(path) ? 1 : 0;
    if (category != 0) {
        if (const PCMediaCollectionPtr collection = getMediaFileCollection(category)) {
            const auto group = collection->constFind(PCLastComponent(path).toLower());
            if (group != collection->cend()) {
                if (const DeviceMapMediaPtr media = group->value(path.toLower()))
                    return QVariantMap{{CFileManager::fileSizeKey, qulonglong(media->size())},
                                       {CFileManager::fileModificationDateKey, media->lastModifyDate()}};
            }
        }
    }
    const std::scoped_lock processLock(m_processLock);
    MTPFile* const node = _fileExistsAtDevicePath(path, error);
    if (!node) {
        if (!error || !isErrorSet(*error))
            setError(error, DCErrorWithCode(34));
        return std::nullopt;
    }
    return QVariantMap{{CFileManager::fileSizeKey, qulonglong(node->fileSize)},
                       {CFileManager::fileModificationDateKey, node->lastModifiedDate}};
}

std::optional<QStringList> MTPDevice::contentsOfDirectoryAtPath(const QString& devicePath, OBLError* error)
{
    clearError(error);
    if (!available())
        return std::nullopt;
    const MTPDeviceStorageInfoPtr storage = findMTPStorageByDevicePath(nfc(devicePath));
    if (!storage) {
        setError(error, DCErrorWithCode(15));
        return std::nullopt;
    }
    const std::scoped_lock processLock(m_processLock);
    MTPFile* const folder = _directoryExistsAtDevicePath(devicePath, error);
    if (!folder) {
        setError(error, DCErrorWithCode(44));
        return std::nullopt;
    }
    QStringList names;
    for (MTPFile* node = getFilesAndFoldersInFolder(folder, storage); node; node = node->sibling) {
        if (!available())
            return std::nullopt;
        names.append(node->name);
    }
    return names;
}

std::optional<QStringList> MTPDevice::subpathsOfDirectoryAtDevicePath(const QString& devicePath, OBLError* error)
{
    clearError(error);
    if (!available())
        return std::nullopt;
    const MTPDeviceStorageInfoPtr storage = findMTPStorageByDevicePath(nfc(devicePath));
    if (!storage) {
        setError(error, DCErrorWithCode(15));
        return std::nullopt;
    }
    const std::scoped_lock processLock(m_processLock);
    MTPFile* const top = _directoryExistsAtDevicePath(devicePath, error);
    if (!top) {
        setError(error, DCErrorWithCode(44));
        return std::nullopt;
    }
    QStringList paths;
    std::deque<std::pair<MTPFile*, QString>> queue{{top, QString()}};
    while (!queue.empty()) {
        const auto [folder, prefix] = queue.front();
        queue.pop_front();
        for (MTPFile* node = getFilesAndFoldersInFolder(folder, storage); node; node = node->sibling) {
            if (!available())
                return std::nullopt;
            const QString relative = prefix.isEmpty() ? node->name : prefix + u'/' + node->name;
            paths.append(relative);
            if (node->isFolder())
                queue.emplace_back(node, relative);
        }
    }
    return paths;
}

// --- Creation -------------------------------------------------------------------

MTPFile* MTPDevice::_createDirectoryAtDevicePath(const QString& devicePath, bool withIntermediateDirectories,
                                                 OBLError* error)
{
    clearError(error);
    const QString path = nfc(devicePath);
    const MTPDeviceStorageInfoPtr storage = findMTPStorageByDevicePath(path);
    if (!storage) {
        setError(error, DCErrorWithCode(15));
        PCLogControl::outputLog("_createDirectoryAtDevicePath:%s NoStorage", qUtf8Printable(path));
        return nullptr;
    }
    const QStringList components = restOf(path, storage).split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty()) {
        setError(error, DCErrorWithCode(35));
        PCLogControl::outputLog("_createDirectoryAtDevicePath:%s WrongDirPath", qUtf8Printable(path));
        return nullptr;
    }
    const std::scoped_lock processLock(m_processLock);
    MTPFile* parent = storage->root();
    for (qsizetype i = 0; i + 1 < components.size(); ++i) {
        MTPFile* next = childNamed(parent, storage, components.at(i), true);
        if (!next) {
            if (!withIntermediateDirectories) {
                setError(error, DCErrorWithCode(31));
                PCLogControl::outputLog("_createDirectoryAtDevicePath:%s NoParent", qUtf8Printable(path));
                return nullptr;
            }
            next = createFolder(components.at(i), parent, storage);
            if (!next) {
                setError(error, DCErrorWithCode(32));
                PCLogControl::outputLog("_createDirectoryAtDevicePath:%s CreateDir %s", qUtf8Printable(path),
                                        qUtf8Printable(components.at(i)));
                return nullptr;
            }
        }
        parent = next;
    }
    if (MTPFile* const existing = childNamed(parent, storage, components.last(), true))
        return existing;
    MTPFile* const created = createFolder(components.last(), parent, storage);
    if (!created) {
        setError(error, DCErrorWithCode(32));
        PCLogControl::outputLog("_createDirectoryAtDevicePath:%s CreateDir", qUtf8Printable(path));
    }
    return created;
}

bool MTPDevice::createDirectoryAtDevicePath(const QString& devicePath, bool withIntermediateDirectories,
                                            const QVariantMap&, OBLError* error)
{
    return _createDirectoryAtDevicePath(devicePath, withIntermediateDirectories, error) != nullptr;
}

// --- Sending --------------------------------------------------------------------

MTPFile* MTPDevice::_sendFile(const QString& hostPath, const QString& devicePath, bool isOverWrite, OBLError* error)
{
    clearError(error);
    if (!m_sessionOpen || !available()) {
        PCLogControl::outputLog("_sendFile: failed. storage is unavailable");
        return nullptr;
    }
    bool hostIsDir = false;
    if (!CFileManager().fileExistsAtPath(hostPath, &hostIsDir)) {
        PCLogControl::outputLog("_sendiFile: file %s does not exist", qUtf8Printable(hostPath));
        setError(error, DCErrorWithCode(34));
        return nullptr;
    }
    if (hostIsDir) {
        setError(error, DCErrorWithCode(33));
        return nullptr;
    }
    const QString path = nfc(devicePath);
    const MTPDeviceStorageInfoPtr storage = findMTPStorageByDevicePath(path);
    if (!storage) {
        setError(error, DCErrorWithCode(15));
        return nullptr;
    }
    if (path.size() <= storage->mountPoint().size()) {
        PCLogControl::outputLog("%s is not a appropriate dest path", qUtf8Printable(path));
        setError(error, DCErrorWithCode(35));
        return nullptr;
    }
    const std::scoped_lock processLock(m_processLock);
    MTPFile* const parent = _directoryExistsAtDevicePath(PCParentPath(path), nullptr);
    if (!parent) {
        setError(error, DCErrorWithCode(31));
        return nullptr;
    }
    MTPFile* const existing = childNamed(parent, storage, PCLastComponent(path), false);
    if (existing) {
        PCLogControl::outputLog("%s is exist. overwrite=%d", qUtf8Printable(path), int(isOverWrite));
        if (!isOverWrite || existing->isFolder()) {
            setError(error, DCErrorWithCode(38));
            return nullptr;
        }
    }
    MTPFile* sent = nullptr;
    parkAndSend(hostPath, path, existing, &sent, error);
    return sent;
}

// Sends the host file to path; a file already there is parked under a
// temporary name first and comes back when the send fails, so that a failed
// overwrite never costs the phone its copy.
bool MTPDevice::parkAndSend(const QString& hostPath, const QString& path, MTPFile* existing, MTPFile** sent,
                            OBLError* error)
{
    const MTPDeviceStorageInfoPtr storage = findMTPStorageByDevicePath(path);
    MTPFile* const parent = _directoryExistsAtDevicePath(PCParentPath(path), nullptr);
    const QString name = PCLastComponent(path);
    QString parkedName;
    if (existing) {
        parkedName = QStringLiteral(".%1.orbilo-old").arg(name);
        if (m_session->setFileName(&existing->libMTPFile, parkedName) != 0) {
            dumpErrorStack();
            PCLogControl::outputLog("%s is exist. overwrite but cannot remove. error[%s]", qUtf8Printable(path),
                                    "rename failed");
            setError(error, DCErrorWithCode(38));
            return false;
        }
        existing->name = existing->libMTPFile.name;
    }
    const auto restoreParked = [&] {
        if (!existing)
            return;
        if (m_session->setFileName(&existing->libMTPFile, name) == 0)
            existing->name = existing->libMTPFile.name;
        else
            dumpErrorStack();
    };

    OBLError attributesError;
    const std::optional<QVariantMap> attributes = CFileManager().attributesOfItemAtPath(hostPath, &attributesError);
    if (!attributes) {
        restoreParked();
        setError(error, attributesError);
        return false;
    }
    MtpObject record;
    record.parentId = parent->itemID;
    record.storageId = storage->storageID();
    record.size = attributes->value(CFileManager::fileSizeKey).toULongLong();
    record.name = name;
    record.fileType = find_filetype(name);
    if (!needUpdateModifiedDate())
        record.modificationDate = attributes->value(CFileManager::fileModificationDateKey).toDateTime().toSecsSinceEpoch();

    mtpRaiseTransfer(true);
    const int result = m_session->sendFile(hostPath, &record, [](quint64, quint64) { return fileProcess(); });
    mtpRaiseTransfer(false);
    const auto printedParent = [](quint32 id) { return id == 0 || id == 0xFFFFFFFF ? -1 : int(id); };
    PCLogControl::outputLog(
        "------------- LIBMTP_Send_File_From_File devicePath[%s], storage_id[%d], parent_id[%d], ret[%d]",
        qUtf8Printable(path), int(storage->storageID()), printedParent(parent->itemID), result);
    if (result != 0) {
        dumpErrorStack();
        restoreParked();
        setError(error, DCErrorWithCode(38));
        return false;
    }
    // The new copy is whole: the parked one goes.
    if (existing) {
        if (m_session->deleteObject(existing->itemID) == 0) {
            MTPFile** link = &parent->child;
            while (*link && *link != existing)
                link = &(*link)->sibling;
            if (*link)
                *link = existing->sibling;
            storage->drop(existing);
        } else {
            dumpErrorStack();
        }
    }
    if (record.storageId != storage->storageID()) {
        PCLogControl::outputLog("the file was sent ok, but with different storage id:[%d] vs [%d]",
                                int(record.storageId), int(storage->storageID()));
        return false;
    }
    const bool rootParent = parent->itemID == MTPDeviceStorageInfo::rootItemID && record.parentId == 0;
    if (record.parentId != parent->itemID && !rootParent) {
        PCLogControl::outputLog("the file was sent ok, but with different parent id:[%d] vs [%d]",
                                int(record.parentId), int(parent->itemID));
        return false;
    }
    if (needUpdateModifiedDate()) {
        if (const std::optional<MtpObject> metadata = m_session->fileMetadata(record.itemId);
            metadata && metadata->itemId == record.itemId)
            record.modificationDate = metadata->modificationDate;
    }
    MTPFile* const node = storage->makeNode(record);
    node->parent = parent;
    node->sibling = parent->child;
    parent->child = node;
    if (!PCParentPath(path).contains(QStringLiteral("/.")))
        updateMedia(nullptr, DeviceMapMedia::initWithInfo_h(hostPath, path, node->fileSize, node->lastModifiedDate), 1);
    *sent = node;
    return true;
}

bool MTPDevice::sendFile(const QString& hostPath, const QString& devicePath, OBLError* error)
{
    return sendFile(hostPath, devicePath, true, error);
}

bool MTPDevice::sendFile(const QString& hostPath, const QString& devicePath, bool isOverWrite, OBLError* error)
{
    clearError(error);
    PCLogControl::outputLog("--->sendFile:%s toDevicePath:%s", qUtf8Printable(hostPath), qUtf8Printable(devicePath));
    const QString parent = PCParentPath(nfc(devicePath));
    if (!_directoryExistsAtDevicePath(parent, nullptr)) {
        PCLogControl::outputLog("----sendFile:%s directory is not exit, create it first", qUtf8Printable(hostPath));
        if (!_createDirectoryAtDevicePath(parent, true, error)) {
            PCLogControl::outputLog("----sendFile:%s directory is not exit, create failed", qUtf8Printable(hostPath));
            return false;
        }
    }
    if (!_sendFile(hostPath, devicePath, isOverWrite, error))
        return false;
    PCLogControl::outputLog("<---sendFile error: %s", "(null)");
    return true;
}

bool MTPDevice::sendFolder(const QString& hostFolder, const QString& devicePath, bool isOverWrite,
                           FileOperationDelegate* delegate, OBLError* error)
{
    clearError(error);
    PCLogControl::outputLog("sendFolder folder[%s], toDevicePath[%s]", qUtf8Printable(hostFolder),
                            qUtf8Printable(devicePath));
    if (!_createDirectoryAtDevicePath(devicePath, false, error)) {
        PCLogControl::outputLog("sendFolder failed when create directory %s", qUtf8Printable(devicePath));
        return false;
    }
    clearError(error);
    const std::optional<QStringList> names = CFileManager().contentsOfDirectoryAtPath(hostFolder, error);
    if (!names) {
        PCLogControl::outputLog("sendFolder failed when get the subfolders folder[%s]", qUtf8Printable(hostFolder));
        return false;
    }
    for (const QString& name : *names) {
        if (name.startsWith(u'.'))
            continue;
        const QString source = PCJoinPath(hostFolder, name);
        bool isDir = false;
        if (!CFileManager().fileExistsAtPath(source, &isDir)) {
            setError(error, DCErrorWithCode(34));
            return false;
        }
        QString target = transferIllegalCharactors(PCJoinPath(devicePath, name));
        const auto info = std::make_shared<FileProcessInfo>(source, target, isDir);
        if (!userGoesOn(delegate, info, opToDevice)) {
            PCLogControl::outputLog("sendFolder: User canceled when send %s", qUtf8Printable(source));
            setError(error, DCErrorWithCode(1));
            return false;
        }
        bool targetIsDir = false;
        const bool targetExists = _itemExistsAtDevicePath(target, &targetIsDir, nullptr) != nullptr;
        if (isDir) {
            if (targetExists) {
                const quint32 answer = askConflict(delegate, info, true).value_or(0xFFFFFFFFu & ~0x7Fu);
                PCLogControl::outputLog("fmCopyItemFromPCToDevice:directory FileProcessConflictOp of %s is [0x%08x]",
                                        qUtf8Printable(target), answer);
                if (answer == 0 || (answer & conflictSkipFolder))
                    continue;
                if (answer & conflictReplaceFolder) {
                    OBLError removeError;
                    if (!removeFolderAtDevicePath(target, nullptr, false, delegate, &removeError)) {
                        PCLogControl::outputLog("sendFolder: Cannot remove folder %s when replace it. error[%s]",
                                                qUtf8Printable(target), qUtf8Printable(removeError.localizedDescription()));
                        setError(error, removeError);
                        return false;
                    }
                } else if (answer & conflictBothFolder) {
                    target = PCJoinPath(devicePath, uniqueDeviceName(*this, name, devicePath));
                }
            }
            if (!sendFolder(source, target, isOverWrite, delegate, error))
                return false;
            continue;
        }
        if (targetExists) {
            const quint32 answer = askConflict(delegate, info, false).value_or(0xFFFFFFFFu & ~0x7Fu);
            PCLogControl::outputLog("fmCopyItemFromPCToDevice:file FileProcessConflictOp of %s is [0x%08x]",
                                    qUtf8Printable(target), answer);
            if (answer == 0 || (answer & conflictSkipFile)) {
                finished(delegate, info, opToDevice);
                continue;
            }
            if (answer & conflictBothFile)
                target = PCJoinPath(devicePath, uniqueDeviceName(*this, name, devicePath));
        }
        MTPFile* const node = _sendFile(source, target, isOverWrite, error);
        finished(delegate, info, opToDevice);
        if (!node) {
            PCLogControl::outputLog("sendFolder: failed. %s, error[%s]", qUtf8Printable(source),
                                    qUtf8Printable(error ? error->localizedDescription() : QString()));
            return false;
        }
        mediaUpdated(delegate, {DeviceMapMedia::initWithInfo(target, node->fileSize, node->lastModifiedDate)});
    }
    return true;
}

// --- Getting --------------------------------------------------------------------

bool MTPDevice::_fixLastModifiedDate(const QDateTime& date, const QString& hostPath)
{
    QFile file(hostPath);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    return file.setFileTime(date, QFileDevice::FileModificationTime)
           && file.setFileTime(date, QFileDevice::FileAccessTime);
}

bool MTPDevice::_getFile(const QString& hostPath, const QString& devicePath, bool isOverWrite, OBLError* error)
{
    clearError(error);
    const std::scoped_lock processLock(m_processLock);
    QElapsedTimer timer;
    timer.start();
    PCLogControl::outputLog("--->getFile:%s fromDevicePath:%s", qUtf8Printable(hostPath), qUtf8Printable(devicePath));
    const auto done = [&](bool result) {
        PCLogControl::outputLog("<---getFile:%s fromDevicePath:%s, return=%d, time=%ld", qUtf8Printable(hostPath),
                                qUtf8Printable(devicePath), int(result), long(timer.elapsed() / 1000));
        return result;
    };
    if (!m_sessionOpen || !available()) {
        PCLogControl::outputLog("getFile: failed. storage is unavailable");
        return done(false);
    }
    if (QFileInfo::exists(hostPath)) {
        PCLogControl::outputLog("file %s already exists, overwrite=%d", qUtf8Printable(hostPath), int(isOverWrite));
        if (!isOverWrite)
            return done(false);
    }
    MTPFile* const node = _fileExistsAtDevicePath(devicePath, error);
    if (!node) {
        PCLogControl::outputLog("getFile: can not find file %s on device", qUtf8Printable(devicePath));
        setError(error, DCErrorWithCode(34));
        return done(false);
    }
    // The download goes to a temporary file beside the target, which
    // replaces an old copy only once it is whole.
    const QFileInfo target(hostPath);
    const QString partPath = target.dir().filePath(QStringLiteral(".%1.part").arg(target.fileName()));
    QFile::remove(partPath);
    for (int attempt = 1; attempt <= getFileTries; ++attempt) {
        mtpRaiseTransfer(true);
        const int result = m_session->getFile(node->itemID, partPath, [](quint64, quint64) { return fileProcess(); });
        mtpRaiseTransfer(false);
        if (result == 0) {
            if (!_fixLastModifiedDate(node->lastModifiedDate, partPath)) {
                PCLogControl::outputLog("%s", "The file's dates could not be set.");
                QFile::remove(partPath);
                return done(false);
            }
            OBLError replaceError;
            if (QFileInfo::exists(hostPath) && !CFileManager().removeItemAtPath(hostPath, &replaceError)) {
                PCLogControl::outputLog("file %s already exists, need overwrite but failed when remove it. error[%s]",
                                        qUtf8Printable(hostPath), qUtf8Printable(replaceError.localizedDescription()));
                QFile::remove(partPath);
                setError(error, replaceError);
                return done(false);
            }
            if (!QFile::rename(partPath, hostPath)) {
                QFile::remove(partPath);
                setError(error, DCErrorWithCode(39));
                return done(false);
            }
            return done(true);
        }
        QFile::remove(partPath);
        dumpErrorStack();
        if (result == MtpSession::transferInterrupted && isInOBL() && attempt < getFileTries) {
            PCLogControl::outputLog("getFile: LIBMTP_Get_File_To_File failed. ret=%d,retry...", result);
            OBLClock::current()->sleepFor(std::chrono::seconds(1));
            continue;
        }
        PCLogControl::outputLog("getFile: LIBMTP_Get_File_To_File failed. ret=%d", result);
        break;
    }
    setError(error, DCErrorWithCode(39));
    return done(false);
}

bool MTPDevice::getFile(const QString& hostPath, const QString& devicePath, OBLError* error)
{
    clearError(error);
    const QString parent = QFileInfo(hostPath).path();
    if (!QFileInfo(parent).isDir()) {
        PCLogControl::outputLog("----getFile:%s directory is not exit, create it first", qUtf8Printable(hostPath));
        if (!CFileManager().createDirectoryAtPath(parent, true, {}, error)) {
            PCLogControl::outputLog("----getFile:%s directory is not exit, create failed", qUtf8Printable(hostPath));
            return false;
        }
    }
    return _getFile(hostPath, devicePath, true, error);
}

bool MTPDevice::getFolder(const QString& hostFolder, const QString& devicePath, bool isOverWrite,
                          FileOperationDelegate* delegate, OBLError* error)
{
    clearError(error);
    const MTPDeviceStorageInfoPtr storage = findMTPStorageByDevicePath(nfc(devicePath));
    MTPFile* const folder = storage ? _directoryExistsAtDevicePath(devicePath, nullptr) : nullptr;
    if (!folder) {
        PCLogControl::outputLog("getFolder failed. can not find folder %s on device", qUtf8Printable(devicePath));
        return false;
    }
    if (!QFileInfo(hostFolder).isDir() && !CFileManager().createDirectoryAtPath(hostFolder, false, {}, error)) {
        PCLogControl::outputLog("getFolder failed. Create %s failed.", qUtf8Printable(hostFolder));
        return false;
    }
    if (!subpathsOfDirectoryAtDevicePath(devicePath, error)) {
        PCLogControl::outputLog("getFolder failed. can not get subpaths of folder %s on device",
                                qUtf8Printable(devicePath));
        return false;
    }
    // The children as they stand now: the walk below changes nothing on the phone.
    QList<MTPFile*> children;
    {
        const std::scoped_lock processLock(m_processLock);
        for (MTPFile* node = getFilesAndFoldersInFolder(folder, storage); node; node = node->sibling)
            children.append(node);
    }
    bool skippedName = false;
    for (MTPFile* node : children) {
        const QString source = PCJoinPath(devicePath, node->name);
        if (!isSafeHostName(node->name)) {
            // A name the phone made up must not lead anywhere else on the host.
            PCLogControl::outputLog("getFolder: failed. %s, error[%s]", qUtf8Printable(source),
                                    DCErrorMessage(39));
            skippedName = true;
            continue;
        }
        QString target = PCJoinPath(hostFolder, node->name);
        const auto info = std::make_shared<FileProcessInfo>(source, target, node->isFolder());
        if (!userGoesOn(delegate, info, opToHost)) {
            PCLogControl::outputLog("getFolder: User canceled when get %s", qUtf8Printable(source));
            setError(error, DCErrorWithCode(1));
            return false;
        }
        bool targetIsDir = false;
        const bool targetExists = CFileManager().fileExistsAtPath(target, &targetIsDir);
        if (!node->isFolder()) {
            if (targetExists) {
                const quint32 answer = askConflict(delegate, info, false).value_or(0xFFFFFFFFu & ~0x7Fu);
                PCLogControl::outputLog("fmCopyItemFromDeviceToPC:file FileProcessConflictOp of %s is [0x%08x]",
                                        qUtf8Printable(target), answer);
                if (answer == 0 || (answer & conflictSkipFile)) {
                    finished(delegate, info, opToHost);
                    continue;
                }
                if (answer & conflictBothFile)
                    target = PCJoinPath(hostFolder, uniqueHostName(*this, node->name, hostFolder));
            }
            const bool got = _getFile(target, source, isOverWrite, error);
            finished(delegate, info, opToHost);
            if (!got) {
                PCLogControl::outputLog("getFolder: failed. %s, error[%s]", qUtf8Printable(source),
                                        qUtf8Printable(error ? error->localizedDescription() : QString()));
                return false;
            }
            continue;
        }
        if (targetExists && targetIsDir) {
            const quint32 answer = askConflict(delegate, info, true).value_or(0xFFFFFFFFu & ~0x7Fu);
            PCLogControl::outputLog("fmCopyItemFromDeviceToPC:folder FileProcessConflictOp of %s is [0x%08x]",
                                    qUtf8Printable(target), answer);
            if (answer == 0 || (answer & conflictSkipFolder))
                continue;
            if (answer & conflictReplaceFolder) {
                OBLError removeError;
                if (!CFileManager().removeItemAtPath(target, &removeError)) {
                    PCLogControl::outputLog("Cannot remove folder %s when replace it. error[%s]",
                                            qUtf8Printable(target), qUtf8Printable(removeError.localizedDescription()));
                    setError(error, removeError);
                    return false;
                }
            } else if (answer & conflictBothFolder) {
                target = PCJoinPath(hostFolder, uniqueHostName(*this, node->name, hostFolder));
            }
        }
        if (!getFolder(target, source, isOverWrite, delegate, error))
            return false;
    }
    if (skippedName) {
        setError(error, DCErrorWithCode(39));
        return false;
    }
    return true;
}

// --- Removal ----------------------------------------------------------------------

bool MTPDevice::removeFileAtDevicePath(const QString& devicePath, OBLError* error)
{
    clearError(error);
    PCLogControl::outputLog("MTPDevice: removeFileAtDevicePath: %s", qUtf8Printable(devicePath));
    const QString path = nfc(devicePath);
    const MTPDeviceStorageInfoPtr storage = findMTPStorageByDevicePath(path);
    if (!storage) {
        setError(error, DCErrorWithCode(40));
        return false;
    }
    const std::scoped_lock processLock(m_processLock);
    MTPFile* const node = _itemExistsAtDevicePath(path, nullptr, nullptr);
    if (!node) {
        updateMedia(DeviceMapMedia::initWithInfo(path, 0, QDateTime()), nullptr, 2);
        return true;
    }
    return _removeFileAtDevicePath(node, storage, error);
}

bool MTPDevice::_removeFileAtDevicePath(MTPFile* node, const MTPDeviceStorageInfoPtr& storage, OBLError* error)
{
    if (!available())
        return false;
    const std::scoped_lock processLock(m_processLock);
    if (!available() || !m_sessionOpen) {
        PCLogControl::outputLog("_removeFileAtDevicePath: failed. storage is unavailable");
        return false;
    }
    const QString fullPath = fullPathOf(node, storage);
    PCLogControl::outputLog("_removeFileAtDevicePath: %s", qUtf8Printable(fullPath));
    const int result = m_session->deleteObject(node->itemID);
    if (result != 0) {
        dumpErrorStack();
        PCLogControl::outputLog("_removeFileAtDevicePath: LIBMTP_Delete_Object failed. ret=%d", result);
        setError(error, DCErrorWithCode(40));
        return false;
    }
    updateMedia(DeviceMapMedia::initWithInfo(fullPath, node->fileSize, node->lastModifiedDate), nullptr, 2);
    MTPFile* const parent = node->parent;
    bool unlinked = false;
    if (parent && parent->child == node) {
        parent->child = node->sibling;
        unlinked = true;
    } else if (parent) {
        for (MTPFile* at = parent->child; at; at = at->sibling) {
            if (at->sibling == node) {
                at->sibling = node->sibling;
                unlinked = true;
                break;
            }
        }
    }
    if (!unlinked)
        PCLogControl::outputLog("the MTPFile object correspoding to the deleted mtp file not found, ignore it.");
    if (node->isFolder())
        removeCatheItemsInFolder(node, false, storage);
    storage->drop(node);
    return true;
}

bool MTPDevice::removeFolderAtDevicePath(const QString& devicePath, const FileProcessInfoPtr& info, bool isNotifyApp,
                                         FileOperationDelegate* delegate, OBLError* error)
{
    clearError(error);
    PCLogControl::outputLog("MTPDevice: removeFolderAtDevicePath: %s", qUtf8Printable(devicePath));
    const QString path = nfc(devicePath);
    const MTPDeviceStorageInfoPtr storage = findMTPStorageByDevicePath(path);
    if (!storage) {
        setError(error, DCErrorWithCode(40));
        return false;
    }
    MTPFile* const folder = _directoryExistsAtDevicePath(path, nullptr);
    if (!folder)
        return true;
    return _removeFolderAtDevicePath(folder, storage, info, isNotifyApp, delegate, error);
}

bool MTPDevice::_removeFolderAtDevicePath(MTPFile* folder, const MTPDeviceStorageInfoPtr& storage,
                                          const FileProcessInfoPtr& info, bool isNotifyApp,
                                          FileOperationDelegate* delegate, OBLError* error)
{
    const QString entrySource = info ? info->srcPath() : QString();
    while (MTPFile* const child = folder->child) {
        const FileProcessInfoPtr record = info ? info : std::make_shared<FileProcessInfo>();
        if (info) {
            info->setSrcPath(PCJoinPath(entrySource, child->name));
            info->setIsDir(child->isFolder());
        }
        if (!userGoesOn(delegate, record, opRemove)) {
            PCLogControl::outputLog("_removeFolderAtDevicePath: User canceled when remove %s",
                                    qUtf8Printable(child->name));
            setError(error, DCErrorWithCode(1));
            return true;
        }
        if (child->isFolder()) {
            if (!_removeFolderAtDevicePath(child, storage, info, isNotifyApp, delegate, error)) {
                PCLogControl::outputLog("_removeFolderAtDevicePath failed when remove folder %s",
                                        qUtf8Printable(child->name));
                return false;
            }
            if (error && error->code() == 1 && error->domain() == DCDomain)
                return true;
            continue;
        }
        const DeviceMapMediaPtr media =
            DeviceMapMedia::initWithInfo(fullPathOf(child, storage), child->fileSize, child->lastModifiedDate);
        const QString childName = child->name;
        const bool removed = _removeFileAtDevicePath(child, storage, error);
        if (isNotifyApp)
            finished(delegate, record, opRemove);
        if (!removed) {
            PCLogControl::outputLog("_removeFolderAtDevicePath failed when remove file %s", qUtf8Printable(childName));
            return false;
        }
        mediaUpdated(delegate, {media});
        if (const auto playlists = relatedDevicePlaylists({media}); playlists && !playlists->isEmpty()) {
            if (wants(delegate, FileOperationDelegate::Method::deviceMapPlaylistsUpdated))
                delegate->deviceMapPlaylistsUpdated(*playlists);
        }
    }
    const QString folderName = folder->name;
    if (!_removeFileAtDevicePath(folder, storage, error)) {
        PCLogControl::outputLog("_removeFolderAtDevicePath failed when remove parent folder %s",
                                qUtf8Printable(folderName));
        return false;
    }
    return true;
}

// --- Rename -----------------------------------------------------------------------

bool MTPDevice::renameNode(const QString& devicePath, const QString& toName, bool folder, OBLError* error)
{
    clearError(error);
    const std::scoped_lock processLock(m_processLock);
    const char* const unavailableText = folder ? "renameFolderAtDevicePath: failed. storage is unavailable"
                                               : "renameFileAtDevicePath: failed. storage is unavailable";
    if (!available() || !m_sessionOpen) {
        PCLogControl::outputLog("%s", unavailableText);
        return false;
    }
    PCLogControl::outputLog(folder ? "MTPDevice: renameFolderAtDevicePath:%s toName:%s"
                                   : "MTPDevice: renameFileAtDevicePath:%s toName:%s",
                            qUtf8Printable(devicePath), qUtf8Printable(toName));
    const QString path = nfc(devicePath);
    const QString wanted = PCLastComponent(nfc(toName));
    const MTPDeviceStorageInfoPtr storage = findMTPStorageByDevicePath(path);
    MTPFile* const node = folder ? _directoryExistsAtDevicePath(path, nullptr) : _fileExistsAtDevicePath(path, nullptr);
    if (!node || !storage) {
        PCLogControl::outputLog(folder ? "renameFileAtDevicePath: can not find folder %s on device"
                                       : "renameFileAtDevicePath: can not find file %s on device",
                                qUtf8Printable(path));
        setError(error, DCErrorWithCode(34));
        return false;
    }
    const QString newPath = PCJoinPath(PCParentPath(path), wanted);
    bool existingIsDir = false;
    if (!sameName(node->name, wanted) && _itemExistsAtDevicePath(newPath, &existingIsDir, nullptr)) {
        PCLogControl::outputLog(folder ? "can not rename to an already existing folder"
                                       : "can not rename to an already existing file");
        return false;
    }
    const QString keptName = node->libMTPFile.name;
    const int result = m_session->setFileName(&node->libMTPFile, wanted);
    if (result != 0) {
        dumpErrorStack();
        PCLogControl::outputLog(folder ? "renameFolderAtDevicePath:LIBMTP_Set_File_Name failed. ret=%d"
                                       : "renameFileAtDevicePath: LIBMTP_Set_File_Name failed. ret=%d",
                                result);
        setError(error, DCErrorWithCode(41));
        return false;
    }
    node->name = node->libMTPFile.name;
    if (!sameName(node->name, wanted)) {
        // The phone chose another name: ours or none.
        const int back = m_session->setFileName(&node->libMTPFile, keptName);
        node->name = node->libMTPFile.name;
        if (back == 0) {
            setError(error, DCErrorWithCode(43));
        } else {
            PCLogControl::outputLog("due to a rename result other than we expected, we tried to rename the orignal "
                                    "name back, but failed. ret=%d",
                                    back);
            setError(error, DCErrorWithCode(42));
        }
        return false;
    }
    if (!folder) {
        updateMedia(DeviceMapMedia::initWithInfo(path, node->fileSize, node->lastModifiedDate),
                    DeviceMapMedia::initWithInfo(newPath, node->fileSize, node->lastModifiedDate), 3);
        return true;
    }
    OBLError listError;
    const std::optional<QStringList> subpaths = subpathsOfDirectoryAtDevicePath(newPath, &listError);
    if (!subpaths) {
        PCLogControl::outputLog("renameFolderAtDevicePath: subpathsOfDirectoryAtDevicePath [%s] failed. error[%s]",
                                qUtf8Printable(newPath), qUtf8Printable(listError.localizedDescription()));
        return true;
    }
    for (const QString& relative : *subpaths) {
        MTPFile* const below = _itemExistsAtDevicePath(PCJoinPath(newPath, relative), nullptr, nullptr);
        if (!below || below->isFolder())
            continue;
        updateMedia(DeviceMapMedia::initWithInfo(PCJoinPath(path, relative), below->fileSize, below->lastModifiedDate),
                    DeviceMapMedia::initWithInfo(PCJoinPath(newPath, relative), below->fileSize,
                                                 below->lastModifiedDate),
                    3);
    }
    return true;
}

bool MTPDevice::renameFileAtDevicePath(const QString& devicePath, const QString& toName, OBLError* error)
{
    return renameNode(devicePath, toName, false, error);
}

bool MTPDevice::renameFolderAtDevicePath(const QString& devicePath, const QString& toName, OBLError* error)
{
    return renameNode(devicePath, toName, true, error);
}

// --- Cache ------------------------------------------------------------------------

void MTPDevice::removeCatheItemsInFolder(MTPFile* folder, bool updateMediaFileCollection,
                                         const MTPDeviceStorageInfoPtr& storage)
{
    if (!storage || !folder || !folder->isFolder() || !available())
        return;
    const std::scoped_lock processLock(m_processLock);
    MTPFile* child = folder->child;
    folder->child = nullptr;
    while (child) {
        MTPFile* const next = child->sibling;
        if (child->isFolder())
            removeCatheItemsInFolder(child, updateMediaFileCollection, storage);
        if (updateMediaFileCollection && !child->isFolder())
            updateMedia(DeviceMapMedia::initWithInfo(fullPathOf(child, storage), child->fileSize,
                                                     child->lastModifiedDate),
                        nullptr, 2);
        storage->drop(child);
        child = next;
    }
}

bool MTPDevice::refreshDeviceFolder(const QString& devicePath, bool updateParent, OBLError* error)
{
    clearError(error);
    if (!available())
        return false;
    const MTPDeviceStorageInfoPtr storage = findMTPStorageByDevicePath(devicePath);
    if (!storage) {
        setError(error, DCErrorWithCode(15));
        PCLogControl::outputLog("Cannot find the storage when refresh %s", qUtf8Printable(devicePath));
        return false;
    }
    const std::scoped_lock processLock(m_processLock);
    bool isDir = false;
    MTPFile* node = _itemExistsAtDevicePath(devicePath, &isDir, nullptr);
    if (!node) {
        PCLogControl::outputLog("refreshDeviceFolder failed. path[%s] not exist. updateParent=%d",
                                qUtf8Printable(devicePath), int(updateParent));
        if (!updateParent)
            return false;
        const QString parentPath = PCParentPath(devicePath);
        bool parentIsDir = false;
        MTPFile* const parent = _itemExistsAtDevicePath(parentPath, &parentIsDir, nullptr);
        if (!parent) {
            PCLogControl::outputLog("refreshDeviceFolder failed. path[%s] not exist. parent[%s] not exist neither",
                                    qUtf8Printable(devicePath), qUtf8Printable(parentPath));
            return false;
        }
        if (!parentIsDir) {
            PCLogControl::outputLog("refreshDeviceFolder failed. path[%s] not exist. parent[%s] is not folder.",
                                    qUtf8Printable(devicePath), qUtf8Printable(parentPath));
            return false;
        }
        removeCatheItemsInFolder(parent, false, storage);
        parent->upToDate = false;
        node = _itemExistsAtDevicePath(devicePath, &isDir, nullptr);
        if (!node) {
            PCLogControl::outputLog("refreshDeviceFolder failed. path[%s] still not exist after update parent.",
                                    qUtf8Printable(devicePath));
            return false;
        }
    }
    if (!isDir) {
        PCLogControl::outputLog("refreshDeviceFolder failed. path[%s] is not folder.", qUtf8Printable(devicePath));
        return false;
    }
    removeCatheItemsInFolder(node, true, storage);
    node->upToDate = false;
    if (!available())
        return true;
    const std::optional<QStringList> subpaths = subpathsOfDirectoryAtDevicePath(devicePath, error);
    if (!subpaths) {
        PCLogControl::outputLog("refreshDeviceFolder failed. can not get subpaths of folder %s on device",
                                qUtf8Printable(devicePath));
        return false;
    }
    for (const QString& relative : *subpaths) {
        if (relative.startsWith(u'.') || PCParentPath(relative).contains(QStringLiteral("/.")))
            continue;
        const QString full = PCJoinPath(devicePath, relative);
        MTPFile* const below = _itemExistsAtDevicePath(full, nullptr, nullptr);
        if (below && !below->isFolder())
            updateMedia(nullptr, DeviceMapMedia::initWithInfo(full, below->fileSize, below->lastModifiedDate), 1);
    }
    return true;
}

// --- File-manager primitives ----------------------------------------------------

std::optional<QList<PCFileAttrPtr>> MTPDevice::kGetFileAndFoldersInFolder(const QString& devicePath, OBLError* error)
{
    clearError(error);
    const QString path = nfc(devicePath);
    const MTPDeviceStorageInfoPtr storage = findMTPStorageByDevicePath(path);
    if (!storage) {
        setError(error, DCErrorWithCode(15));
        return std::nullopt;
    }
    const std::scoped_lock processLock(m_processLock);
    MTPFile* const folder = _directoryExistsAtDevicePath(path, nullptr);
    if (!folder) {
        setError(error, DCErrorWithCode(44));
        PCLogControl::outputLog("kGetFileAndFoldersInFolder _directoryExistsAtDevicePath failed. [%s]",
                                qUtf8Printable(path));
        return std::nullopt;
    }
    const QString relative = relativeToMount(path, storage);
    QList<PCFileAttrPtr> attrs;
    for (MTPFile* node = getFilesAndFoldersInFolder(folder, storage); node; node = node->sibling)
        attrs.append(fileAttrOf(node, PCJoinPath(relative.isEmpty() ? QStringLiteral("/") : relative, node->name)));
    return attrs;
}

bool MTPDevice::kIsItemExist(const QString& devicePath, bool* isDir, OBLError* error)
{
    return itemExistsAtDevicePath(devicePath, isDir, error);
}

PCFileAttrPtr MTPDevice::kCreateFolder(const QString& devicePath, OBLError* error)
{
    const QString path = nfc(devicePath);
    MTPFile* const node = _createDirectoryAtDevicePath(path, false, error);
    if (!node)
        return nullptr;
    const MTPDeviceStorageInfoPtr storage = findMTPStorageByDevicePath(path);
    if (!storage) {
        setError(error, DCErrorWithCode(15));
        return nullptr;
    }
    return fileAttrOf(node, relativeToMount(path, storage));
}

bool MTPDevice::kRemoveItem(const QString& devicePath, bool isDir, FileOperationDelegate* delegate, OBLError* error)
{
    clearError(error);
    const auto info = std::make_shared<FileProcessInfo>(devicePath, QString(), isDir);
    if (!userGoesOn(delegate, info, opRemove)) {
        PCLogControl::outputLog("User canceled when remove %s", qUtf8Printable(devicePath));
        setError(error, DCErrorWithCode(1));
        return true;
    }
    QStringList files;
    QStringList folders;
    if (isDir) {
        const std::optional<QStringList> subpaths = subpathsOfDirectoryAtDevicePath(devicePath, nullptr);
        if (!subpaths || subpaths->isEmpty())
            return removeFolderAtDevicePath(devicePath, info, true, delegate, nullptr);
        for (const QString& relative : *subpaths) {
            const QString full = PCJoinPath(devicePath, relative);
            (_isPathDir(full, nullptr) ? folders : files).append(full);
        }
        // Deepest folders first, the folder itself last.
        std::reverse(folders.begin(), folders.end());
        folders.append(devicePath);
    } else {
        files.append(devicePath);
    }
    bool result = true;
    for (const QString& file : files) {
        OBLError attributesError;
        const std::optional<QVariantMap> attributes = attributesOfItemAtDevicePath(file, &attributesError);
        if (!attributes)
            PCLogControl::outputLog("kRemoveItem: attributesOfItemAtDevicePath[%s] failed. Error[%s]",
                                    qUtf8Printable(file), qUtf8Printable(attributesError.localizedDescription()));
        const auto fileInfo = std::make_shared<FileProcessInfo>(file, QString(), false);
        result = removeFileAtDevicePath(file, isDir ? nullptr : error);
        finished(delegate, fileInfo, opRemove);
        if (result) {
            const DeviceMapMediaPtr media = DeviceMapMedia::initWithInfo(
                file, attributes ? attributes->value(CFileManager::fileSizeKey).toULongLong() : 0,
                attributes ? attributes->value(CFileManager::fileModificationDateKey).toDateTime() : QDateTime());
            mediaUpdated(delegate, {media});
            if (const auto playlists = relatedDevicePlaylists({media}); playlists && !playlists->isEmpty()) {
                if (wants(delegate, FileOperationDelegate::Method::deviceMapPlaylistsUpdated))
                    delegate->deviceMapPlaylistsUpdated(*playlists);
            }
        }
    }
    for (const QString& folder : folders)
        result = removeFolderAtDevicePath(folder, std::make_shared<FileProcessInfo>(folder, QString(), true), true,
                                          delegate, nullptr);
    return result;
}

bool MTPDevice::kRenameItem(const QString& devicePath, const QString& newName, bool isDir,
                            FileOperationDelegate* delegate, OBLError* error)
{
    const bool renamed = isDir ? renameFolderAtDevicePath(devicePath, newName, error)
                               : renameFileAtDevicePath(devicePath, newName, error);
    if (!renamed || !wants(delegate, FileOperationDelegate::Method::deviceMapMediaUpdated))
        return renamed;
    const QString newPath = PCJoinPath(PCParentPath(nfc(devicePath)), PCLastComponent(nfc(newName)));
    QList<DeviceMapMediaPtr> pairs;
    QStringList relatives;
    if (isDir) {
        OBLError listError;
        const std::optional<QStringList> subpaths = subpathsOfDirectoryAtDevicePath(newPath, &listError);
        if (!subpaths)
            PCLogControl::outputLog("kRenameItem: subpathsOfDirectoryAtDevicePath [%s] failed. error[%s]",
                                    qUtf8Printable(newPath), qUtf8Printable(listError.localizedDescription()));
        else
            relatives = *subpaths;
    } else {
        relatives.append(QString());
    }
    for (const QString& relative : relatives) {
        const QString newFile = relative.isEmpty() ? newPath : PCJoinPath(newPath, relative);
        bool itemIsDir = false;
        OBLError itemError;
        if (!_itemExistsAtDevicePath(newFile, &itemIsDir, &itemError)) {
            PCLogControl::outputLog("kRenameItem: _itemExistsAtDevicePath [%s] failed. error[%s]",
                                    qUtf8Printable(newFile), qUtf8Printable(itemError.localizedDescription()));
            continue;
        }
        if (itemIsDir)
            continue;
        OBLError attributesError;
        const std::optional<QVariantMap> attributes = attributesOfItemAtDevicePath(newFile, &attributesError);
        if (!attributes) {
            PCLogControl::outputLog("kRenameItem: attributesOfItemAtDevicePath[%s] failed. Error[%s]",
                                    qUtf8Printable(newFile), qUtf8Printable(attributesError.localizedDescription()));
            continue;
        }
        const quint64 size = attributes->value(CFileManager::fileSizeKey).toULongLong();
        const QDateTime date = attributes->value(CFileManager::fileModificationDateKey).toDateTime();
        const QString oldFile = relative.isEmpty() ? nfc(devicePath) : PCJoinPath(nfc(devicePath), relative);
        pairs.append(DeviceMapMedia::initWithInfo(oldFile, size, date));
        pairs.append(DeviceMapMedia::initWithInfo(newFile, size, date));
    }
    delegate->deviceMapMediaUpdated(pairs);
    if (const auto playlists = relatedDevicePlaylists(pairs); playlists && !playlists->isEmpty()) {
        if (wants(delegate, FileOperationDelegate::Method::deviceMapPlaylistsUpdated))
            delegate->deviceMapPlaylistsUpdated(*playlists);
    }
    return true;
}

PCFileAttrPtr MTPDevice::kCopyItem(const QString& srcPath, const QString& toPath, bool isDir, int copyItemOp,
                                   FileOperationDelegate* delegate, OBLError* error)
{
    clearError(error);
    if (copyItemOp < 1 || copyItemOp > 3) {
        PCLogControl::outputLog("kCopyItem failed. the copyItemOp is not support");
        setError(error, DCErrorWithCode(51));
        return nullptr;
    }
    const auto info = std::make_shared<FileProcessInfo>(srcPath, toPath, isDir);
    const auto resolved = [&](const QString& devicePath) -> PCFileAttrPtr {
        const MTPDeviceStorageInfoPtr storage = findMTPStorageByDevicePath(nfc(devicePath));
        if (!storage) {
            setError(error, DCErrorWithCode(15));
            return nullptr;
        }
        MTPFile* const node = _itemExistsAtDevicePath(devicePath, nullptr, nullptr);
        return node ? fileAttrOf(node, relativeToMount(nfc(devicePath), storage)) : nullptr;
    };
    // Conflicts against a phone destination: the target to write, or none to skip.
    const auto phoneTarget = [&](QString target) -> std::optional<QString> {
        bool targetIsDir = false;
        if (!_itemExistsAtDevicePath(target, &targetIsDir, nullptr))
            return target;
        const quint32 answer = askConflict(delegate, info, true).value_or(0xFFFFFFFFu & ~0x7Fu);
        if (answer == 0 || (answer & (isDir ? conflictSkipFolder : conflictSkipFile)))
            return std::nullopt;
        if (isDir && (answer & conflictReplaceFolder)) {
            if (!removeFolderAtDevicePath(target, nullptr, false, delegate, error))
                return std::nullopt;
        } else if (answer & (isDir ? conflictBothFolder : conflictBothFile)) {
            const QString parent = PCParentPath(target);
            target = PCJoinPath(parent, uniqueDeviceName(*this, PCLastComponent(target), parent));
        }
        return target;
    };
    const auto sendItem = [&](const QString& source, const QString& target) {
        if (isDir)
            return sendFolder(source, target, true, delegate, error);
        MTPFile* const node = _sendFile(source, target, true, error);
        if (node)
            mediaUpdated(delegate, {DeviceMapMedia::initWithInfo(target, node->fileSize, node->lastModifiedDate)});
        finished(delegate, info, opToDevice);
        return node != nullptr;
    };

    if (copyItemOp == 1) {
        if (!userGoesOn(delegate, info, opToDevice)) {
            PCLogControl::outputLog("User canceled when FileProcessOpCopyFromPCToDevice %s", qUtf8Printable(srcPath));
            setError(error, DCErrorWithCode(1));
            return nullptr;
        }
        const std::optional<QString> target = phoneTarget(transferIllegalCharactors(toPath));
        if (!target)
            return nullptr;
        info->setDstPath(*target);
        if (!sendItem(srcPath, *target))
            return nullptr;
        return resolved(*target);
    }

    if (copyItemOp == 2) {
        if (!userGoesOn(delegate, info, opToHost)) {
            PCLogControl::outputLog("User canceled when FileProcessOpCopyFromDeviceToPC %s", qUtf8Printable(srcPath));
            setError(error, DCErrorWithCode(1));
            return nullptr;
        }
        QString target = toPath;
        bool targetIsDir = false;
        if (CFileManager().fileExistsAtPath(target, &targetIsDir)) {
            const quint32 answer = askConflict(delegate, info, true).value_or(0xFFFFFFFFu & ~0x7Fu);
            if (answer == 0 || (answer & (isDir ? conflictSkipFolder : conflictSkipFile)))
                return nullptr;
            const QString parent = QFileInfo(target).path();
            if (isDir && (answer & conflictReplaceFolder)) {
                if (!CFileManager().removeItemAtPath(target, error))
                    return nullptr;
            } else if (answer & (isDir ? conflictBothFolder : conflictBothFile)) {
                target = PCJoinPath(parent, uniqueHostName(*this, QFileInfo(target).fileName(), parent));
            }
        }
        info->setDstPath(target);
        const bool got = isDir ? getFolder(target, srcPath, true, delegate, error) : _getFile(target, srcPath, true, error);
        if (!isDir)
            finished(delegate, info, opToHost);
        if (!got)
            return nullptr;
        OBLError attributesError;
        const std::optional<QVariantMap> attributes = CFileManager().attributesOfItemAtPath(target, &attributesError);
        if (!attributes) {
            PCLogControl::outputLog(isDir ? "kCopyItem failed in getFolder fmCopyItemFromDeviceToPC: %s, error[%s]"
                                          : "kCopyItem failed in getFile fmCopyItemFromDeviceToPC: %s, error[%s]",
                                    qUtf8Printable(target), qUtf8Printable(attributesError.localizedDescription()));
            return nullptr;
        }
        auto attr = std::make_shared<PCFileAttr>();
        attr->setFileSize(attributes->value(CFileManager::fileSizeKey).toULongLong());
        attr->setLastModifiedDate(attributes->value(CFileManager::fileModificationDateKey).toDateTime());
        attr->setIsFolder(isDir);
        attr->setName(QFileInfo(target).fileName());
        attr->setFullPath(target);
        return attr;
    }

    // Within the phone: through a copy on the host.
    const QString exchange = PCJoinPath(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                                        QStringLiteral("com.Pavex.Conduo/DataExchange"));
    OBLError exchangeError;
    CFileManager().removeItemAtPath(exchange, nullptr);
    if (!CFileManager().createDirectoryAtPath(exchange, true, {}, &exchangeError)) {
        PCLogControl::outputLog("kCopyItem failed. Create DataExchange[%s] folder failed. %s", qUtf8Printable(exchange),
                                qUtf8Printable(exchangeError.localizedDescription()));
        return nullptr;
    }
    const auto cleanExchange = [&] { CFileManager().removeItemAtPath(exchange, nullptr); };
    if (!userGoesOn(delegate, info, opToDevice)) {
        PCLogControl::outputLog("User canceled when FileProcessOpCopyFromPCToDevice %s", qUtf8Printable(srcPath));
        setError(error, DCErrorWithCode(1));
        cleanExchange();
        return nullptr;
    }
    const std::optional<QString> target = phoneTarget(toPath);
    if (!target) {
        cleanExchange();
        return nullptr;
    }
    const QString name = PCLastComponent(nfc(srcPath));
    if (!isSafeHostName(name)) {
        setError(error, DCErrorWithCode(39));
        cleanExchange();
        return nullptr;
    }
    const QString staged = PCJoinPath(exchange, name);
    bool got = false;
    if (isDir) {
        got = getFolder(staged, srcPath, true, delegate, error);
        if (!got)
            PCLogControl::outputLog("kCopyItem failed. getFolder from %s to %s failed. %s", qUtf8Printable(srcPath),
                                    qUtf8Printable(staged), qUtf8Printable(error ? error->localizedDescription() : ""));
    } else {
        got = _getFile(staged, srcPath, true, error);
        const QString destination = info->dstPath();
        info->setDstPath(staged);
        finished(delegate, info, opToHost);
        info->setDstPath(destination);
        if (!got)
            PCLogControl::outputLog("kCopyItem failed. getFile from %s to %s failed. %s", qUtf8Printable(srcPath),
                                    qUtf8Printable(staged), qUtf8Printable(error ? error->localizedDescription() : ""));
    }
    if (!got) {
        cleanExchange();
        return nullptr;
    }
    if (!isDir)
        info->setSrcPath(staged);
    const bool sent = sendItem(staged, *target);
    if (!sent)
        PCLogControl::outputLog(isDir ? "kCopyItem failed. sendFolder from %s to %s failed. %s"
                                      : "kCopyItem failed. sendFile from %s to %s failed. %s",
                                qUtf8Printable(staged), qUtf8Printable(*target),
                                qUtf8Printable(error ? error->localizedDescription() : ""));
    cleanExchange();
    return sent ? resolved(*target) : nullptr;
}
