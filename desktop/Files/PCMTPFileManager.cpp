#include "PCMTPFileManager.h"

#include "OBLOperationQueue.h"

#include "DCError.h"
#include "FileOp.h"
#include "HubrixNotifications.h"
#include "OBLEventMapPool.h"
#include "OBLLocalization.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "PCCoreDataMgr.h"
#include "PCDevice.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCLogControl.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCMediaPath.h"
#include "PCSyncDevice.h"
#include "QVMessageBox.h"
#include "VLPredicate.h"
#include "VLResultSet.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kInternalStorage = QStringLiteral("internalStorage");
const QString kExternalStorage = QStringLiteral("externalStorage");
// The device object's answer for writing a folder beside an existing one.
constexpr quint32 kDeviceKeepBothFolder = 0x40;

QString text(const char* key, const char* defaultText = nullptr)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {},
                                            defaultText ? QString::fromUtf8(defaultText) : QString());
}

// The connected phone's device object when it can be worked on.
PCDevicePtr usableDevice()
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    return device && device->available() ? device : nullptr;
}

// Equal, or below it: "a/b" is at or below "a", "a/bc" is not.
bool isAtOrBelow(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (path.compare(folder, Qt::CaseInsensitive) == 0)
        return true;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix, Qt::CaseInsensitive);
}

// The storage a full phone path lies on: the longest mount point it starts with.
PCDeviceStorageInfoPtr storageOfPath(PCDevice& device, const QString& path)
{
    PCDeviceStorageInfoPtr best;
    for (const PCDeviceStorageInfoPtr& storage : device.getExistStorage().value_or(QList<PCDeviceStorageInfoPtr>{})) {
        if (!storage || storage->mountPoint().isEmpty())
            continue;
        if (isAtOrBelow(path, storage->mountPoint())
            && (!best || storage->mountPoint().size() > best->mountPoint().size()))
            best = storage;
    }
    return best;
}

// fileOpType -> the storage whose room is checked (empty: none).
QString destinationStorageOf(int fileOpType)
{
    switch (fileOpType) {
    case 1:
    case 4:
    case 6:
        return kExternalStorage;
    case 2:
    case 3:
    case 5:
        return kInternalStorage;
    default:
        return {};
    }
}

int copyItemOpOf(int fileOp)
{
    switch (fileOp) {
    case PCMTPFileManager::FileOpCut:
    case PCMTPFileManager::FileOpCopy:
        return 3;
    case PCMTPFileManager::FileOpSendToPC:
        return 2;
    case PCMTPFileManager::FileOpSendToDevice:
        return 1;
    default:
        return 0;
    }
}

// What a walk of a folder found: its files, their bytes and its folders.
struct FolderTally
{
    quint64 files = 0;
    quint64 folders = 0;
    double bytes = 0;
};

// Sizes come from the listings, which every phone answers, rather than from
// an attribute call per file, which service phones answer with 0.
void tallyDeviceFolder(PCDevice& device, const QString& storageType, const QString& path, FolderTally& tally,
                       const char* failureLog)
{
    OBLError error;
    const auto items = device.fmGetItemsInFolder(path, storageType, &error);
    if (!items) {
        PCLogControl::outputLog(failureLog, qUtf8Printable(path), qUtf8Printable(error.localizedDescription()));
        return;
    }
    for (const PCFileAttrPtr& item : *items) {
        if (!item)
            continue;
        if (item->isFolder()) {
            ++tally.folders;
            tallyDeviceFolder(device, storageType, item->fullPath(), tally, failureLog);
        } else {
            ++tally.files;
            tally.bytes += double(item->fileSize());
        }
    }
}

// The computer's side: no links followed, hidden names skipped.
void tallyHostFolder(const QString& path, FolderTally& tally, const char* failureLog)
{
    const QDir dir(path);
    if (!dir.exists()) {
        PCLogControl::outputLog(failureLog, qUtf8Printable(path), "no such folder");
        return;
    }
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(u'.') || entry.isSymLink() || !entry.exists())
            continue;
        if (entry.isDir()) {
            ++tally.folders;
            tallyHostFolder(entry.filePath(), tally, failureLog);
        } else {
            ++tally.files;
            tally.bytes += double(entry.size());
        }
    }
}

FolderTally tallyFolder(const QString& path, bool isInDevice, const char* deviceLog, const char* hostLog)
{
    FolderTally tally;
    if (!isInDevice) {
        tallyHostFolder(path, tally, hostLog);
        return tally;
    }
    const PCDevicePtr device = usableDevice();
    if (!device)
        return tally;
    const PCDeviceStorageInfoPtr storage = storageOfPath(*device, path);
    const QString storageType = storage ? storage->storageType() : PCMTPFileManager::sharedPCMTPFileManager()->getStorage();
    tallyDeviceFolder(*device, storageType, path, tally, deviceLog);
    return tally;
}

// Bytes of one file on the phone: its attributes, else its parent's listing.
quint64 deviceFileSize(PCDevice& device, const QString& path)
{
    OBLError error;
    if (const auto attributes = device.attributesOfItemAtDevicePath(path, &error)) {
        const quint64 size = attributes->value(QStringLiteral("NSFileSize")).toULongLong();
        if (size > 0)
            return size;
    }
    const PCDeviceStorageInfoPtr storage = storageOfPath(device, path);
    if (!storage)
        return 0;
    OBLError listingError;
    const auto items = device.fmGetItemsInFolder(PCParentPath(path), storage->storageType(), &listingError);
    const QString name = PCLastComponent(path);
    for (const PCFileAttrPtr& item : items.value_or(QList<PCFileAttrPtr>{})) {
        if (item && !item->isFolder() && item->name().compare(name, Qt::CaseInsensitive) == 0)
            return item->fileSize();
    }
    return 0;
}

} // namespace

PCMTPFileManager::PCMTPFileManager()
    : m_countWorker(std::make_unique<OBLOperationQueue>(QStringLiteral("Files count")))
{
    m_countWorker->setMaxConcurrentOperationCount(1);
}

PCMTPFileManager::~PCMTPFileManager()
{
    m_countWorker->cancelAllOperations();
    m_countWorker.reset();
}

std::shared_ptr<PCMTPFileManager> PCMTPFileManager::sharedPCMTPFileManager()
{
    return OBLSingleton<PCMTPFileManager>::instance();
}

int PCMTPFileManager::processItems(int fileOp, const std::optional<QList<FileProcessInfoPtr>>& files)
{
    if (!files)
        return ProcessNoList;
    {
        const std::scoped_lock lock(m_lock);
        if (m_isRunning.load() || m_startPending || (m_fileTaskOp && !m_fileTaskOp->isFinished()))
            return ProcessBusy;
    }
    if (fileOp == FileOpNone)
        return ProcessAccepted;
    if (fileOp < FileOpDelete || fileOp > FileOpSendToDevice)
        return ProcessUnknownOp;
    {
        const std::scoped_lock lock(m_lock);
        m_rootFilsConflictOp = 0;
        m_foldersConflictop = 0;
        m_subFilesConflictOp = 0;
        m_fileOp = fileOp;
        m_filesArray = *files;
        m_startPending = true;
        // The last request's task is not this one's while its items are
        // counted.
        m_fileTaskOp.reset();
    }
    m_isCancel.store(false);
    // The engine is not held here: it joins this worker when it goes.
    m_countWorker->addOperation([this, fileOp, files = *files] {
        const quint64 fileCount = countForTitle(*this, fileOp, files);
        m_countHops.later([this, fileCount] { startProgressBar(fileCount); });
    });
    return ProcessAccepted;
}

void PCMTPFileManager::setLoadStorage(int storage)
{
    const std::scoped_lock lock(m_lock);
    if (storage == 1)
        m_loadStorage = kInternalStorage;
    else if (storage == 2)
        m_loadStorage = kExternalStorage;
}

QString PCMTPFileManager::loadStorage() const
{
    const std::scoped_lock lock(m_lock);
    return m_loadStorage;
}

QString PCMTPFileManager::getStorage() const
{
    return getStorage(loadStorage());
}

QString PCMTPFileManager::getStorage(const QString& chosen) const
{
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device || !device->available())
        return {};
    const QString& selected = chosen;
    if (selected == kInternalStorage)
        return selected;
    if (selected == kExternalStorage && device->deviceStorageInfos().value_or(QList<PCDeviceStorageInfoPtr>{}).size() > 1)
        return selected;
    return phone->deviceStorage();
}

void PCMTPFileManager::stopProgress(const QVariant&)
{
    m_isCancel.store(true);
}

void PCMTPFileManager::cancelProcessing()
{
    m_isCancel.store(true);
}

void PCMTPFileManager::fileOpCancel()
{
    m_isCancel.store(true);
    if (const auto phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice()) {
        if (const auto device = phone->device())
            device->stopMtpFileTransfer();
    }
}

// --- Pass-throughs ------------------------------------------------------------

std::optional<QList<PCFileAttrPtr>> PCMTPFileManager::getItemsInFolder(const QString& path, OBLError* error)
{
    const PCDevicePtr device = usableDevice();
    if (path.isNull() || !device)
        return std::nullopt;
    return device->fmGetItemsInFolder(path, getStorage(), error);
}

std::optional<QList<PCFileAttrPtr>> PCMTPFileManager::getItemsInFolder(const QString& path, const QString& chosenStorage,
                                                                       OBLError* error)
{
    const PCDevicePtr device = usableDevice();
    if (path.isNull() || !device)
        return std::nullopt;
    return device->fmGetItemsInFolder(path, getStorage(chosenStorage), error);
}

bool PCMTPFileManager::isItemExist(const QString& path, bool* isDir, OBLError* error)
{
    const PCDevicePtr device = usableDevice();
    if (path.isNull() || !device)
        return false;
    return device->fmIsItemExist(path, isDir, getStorage(), error);
}

bool PCMTPFileManager::isItemExist(const QString& path, const QString& chosenStorage, bool* isDir, OBLError* error)
{
    const PCDevicePtr device = usableDevice();
    if (path.isNull() || !device)
        return false;
    return device->fmIsItemExist(path, isDir, getStorage(chosenStorage), error);
}

PCFileAttrPtr PCMTPFileManager::createFolder(const QString& path, OBLError* error)
{
    const PCDevicePtr device = usableDevice();
    if (path.isNull() || !device)
        return nullptr;
    return device->fmCreateFolder(path, getStorage(), error);
}

bool PCMTPFileManager::renameItem(const QString& path, const QString& newName, bool isDir, OBLError* error)
{
    const PCDevicePtr device = usableDevice();
    if (path.isNull() || newName.isNull() || !device)
        return false;
    return device->fmRenameItem(path, newName, isDir, getStorage(), this, error);
}

quint64 PCMTPFileManager::getItemsCountUnderFolder(const QString& path, bool foldersCount, bool isInDevice)
{
    if (path.isNull() || !usableDevice())
        return 0;
    const FolderTally tally =
        tallyFolder(path, isInDevice, "getItemsCountUnderFolder(Device): get %s subnodes failed. error[%s]",
                    "getItemsCountUnderFolder(PC): get %s subnodes failed. error[%s]");
    return foldersCount ? tally.folders : tally.files;
}

double PCMTPFileManager::getSizeCountUnderFolder(const QString& path, bool isInDevice)
{
    if (path.isNull() || !usableDevice())
        return 0;
    return tallyFolder(path, isInDevice, "getSizeCountUnderFolder(Device): get %s subnodes failed. error[%s]",
                       "getSizeCountUnderFolder(PC): get %s subnodes failed. error[%s]")
        .bytes;
}

// --- The task -----------------------------------------------------------------

quint64 PCMTPFileManager::countForTitle(PCMTPFileManager& engine, int fileOp, const QList<FileProcessInfoPtr>& files)
{
    quint64 fileCount = 0;
    for (const FileProcessInfoPtr& item : files) {
        if (!item)
            continue;
        if (fileCount > 1)
            break;
        if (item->isDir())
            fileCount += engine.getItemsCountUnderFolder(item->srcPath(), false, fileOp != FileOpSendToDevice);
        else
            ++fileCount;
    }
    return fileCount;
}

void PCMTPFileManager::startProgressBar(quint64 fileCount)
{
    int fileOp = 0;
    {
        const std::scoped_lock lock(m_lock);
        m_fileTaskOp.reset();
        fileOp = m_fileOp;
    }
    static const struct
    {
        const char* singular;
        const char* singularDefault;
        const char* plural;
        const char* pluralDefault;
    } titles[] = {
        {"Deleting_Item", "Deleting item...", "Deleting_Items", nullptr},
        {"Cutting_Item", "Cutting item...", "Cutting_Items", "Cutting items..."},
        {"Copying_Item", "Copying item...", "Copying_Items", "Copying items..."},
        {"Sending_FILE", "Sending file...", "Sending_FILES", "Sending file..."},
        {"Sending_File_To_Device", "Sending file to device...", "Sending_Files_To_Device",
         "Sending files to device..."},
    };
    const auto& entry = titles[qBound(1, fileOp, 5) - 1];
    const QString title =
        fileCount <= 1 ? text(entry.singular, entry.singularDefault) : text(entry.plural, entry.pluralDefault);
    const auto task = std::make_shared<FileOp>(shared_from_this(), title);
    {
        const std::scoped_lock lock(m_lock);
        m_fileTaskOp = task;
        m_startPending = false;
    }
    task->addToQueue(OBLTaskQueue::sharedOBLTaskQueue());
    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(QV_NOTIFICATION_PROGRESS_STARTED));
}

void PCMTPFileManager::updateProgressBar()
{
    const quint64 total = m_processFilesCount.load();
    if (total == 0)
        return;
    if (const auto task = fileTaskOp())
        task->setProcess(double(float(m_finishedFilesCount.load()) / float(total)));
}

PCMTPFileManager::RequestTally PCMTPFileManager::tallyRequest(const QList<FileProcessInfoPtr>& files) const
{
    RequestTally tally;
    const PCDevicePtr device = usableDevice();
    if (!device)
        return tally;
    // One walk per folder gives both its count and its size.
    for (const FileProcessInfoPtr& item : files) {
        if (!item)
            continue;
        const bool onPhone = item->fileOpType() != 5 && item->fileOpType() != 6;
        const QString destination = destinationStorageOf(item->fileOpType());
        if (!destination.isEmpty())
            tally.destinationStorages.insert(destination);
        if (item->isDir()) {
            ++tally.rootFolders;
            const FolderTally folder =
                tallyFolder(item->srcPath(), onPhone, "getSizeCountUnderFolder(Device): get %s subnodes failed. error[%s]",
                            "getSizeCountUnderFolder(PC): get %s subnodes failed. error[%s]");
            tally.bytes += folder.bytes;
            tally.files += folder.files;
        } else {
            ++tally.rootFiles;
            ++tally.files;
            tally.bytes += onPhone ? double(deviceFileSize(*device, item->srcPath()))
                                   : double(QFileInfo(item->srcPath()).size());
        }
    }
    return tally;
}

void PCMTPFileManager::fileTaskThread(FileOp&)
{
    PCLogControl::outputLog("PCMTPFileManager:fileTaskThread");
    int fileOp = 0;
    QList<FileProcessInfoPtr> files;
    {
        const std::scoped_lock lock(m_lock);
        m_wholeProcess.clear();
        fileOp = m_fileOp;
        files = m_filesArray;
    }
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const PCDevicePtr device = phone ? phone->device() : nullptr;
    if (!device || !device->available())
        return;
    m_finishedFilesCount.store(0);
    m_processFilesCount.store(0);

    const RequestTally tally = tallyRequest(files);
    {
        const std::scoped_lock lock(m_lock);
        m_rootFilesCount = tally.rootFiles;
        m_rootFoldersCount = tally.rootFolders;
    }
    m_processFilesCount.store(tally.files);
    const double total = tally.bytes;
    const QSet<QString>& namedStorages = tally.destinationStorages;

    if (!namedStorages.isEmpty()) {
        for (const PCDeviceStorageInfoPtr& storage : device->getExistStorage().value_or(QList<PCDeviceStorageInfoPtr>{})) {
            if (!storage || !namedStorages.contains(storage->storageType()))
                continue;
            if (total > double(storage->freeSize())) {
                const QString message = text("DEVICE_NO_SPACE");
                QVMessageBox::sharedQVMessageBox()->messageBox(text("Low_disk_space"), QVMessageBox::StyleOK, message,
                                                               message);
                return;
            }
            break;
        }
    }

    m_isRunning.store(true);
    if (fileOp == FileOpCut || fileOp == FileOpCopy)
        m_processFilesCount.store(m_processFilesCount.load() * 2);
    PCLogControl::outputLog("fileProcessThread: need process [%d] files", int(m_processFilesCount.load()));

    QStringList overwritten;
    if (fileOp == FileOpSendToDevice) {
        for (const FileProcessInfoPtr& item : files) {
            if (item && device->isMediaExistInDevice(item->dstPath()))
                overwritten.append(item->dstPath());
        }
    }

    bool changed = false;
    for (const FileProcessInfoPtr& item : files) {
        if (!item)
            continue;
        if (m_isCancel.load() || !phone->device() || !device->available()) {
            PCLogControl::outputLog("fileProcessThread cancled or syncDevice unavaliable!");
            break;
        }
        if (fileOp != FileOpSendToPC)
            changed = true;
        // A folder copied or moved into itself or below would copy itself
        // without end.
        if (item->isDir() && fileOp != FileOpDelete && isAtOrBelow(item->dstPath(), item->srcPath())) {
            PCLogControl::outputLog("fileProcessThread: %s cannot go into itself", qUtf8Printable(item->srcPath()));
            continue;
        }
        const QString storageType = getStorage();
        const QString destination = item->dstPath();
        {
            const std::scoped_lock lock(m_lock);
            m_arrivedTargets.clear();
        }
        OBLError error;
        if (fileOp == FileOpDelete) {
            device->fmRemoveItem(item, storageType, this, &error);
            continue;
        }
        if (item->isDir() && fileOp != FileOpSendToPC)
            copyFolderItem(*device, item, fileOp, storageType);
        else
            device->fmCopyItem(item, copyItemOpOf(fileOp), storageType, this, &error);
        if (fileOp == FileOpCut)
            removeArrivedSources(*device, item, destination);
    }

    if (fileOp == FileOpSendToDevice && !overwritten.isEmpty())
        clearOverwrittenSongs(*device, overwritten);
    if (device->available())
        phone->updateDeviceStorage();

    QStringList updatedMediaIDs;
    {
        const std::scoped_lock lock(m_lock);
        updatedMediaIDs = m_updatedMediaIDs;
        m_updatedMediaIDs.clear();
    }
    const auto events = OBLEventMapPool::sharedOBLEventMapPool();
    events->updateDeviceEventScanner(true);
    events->updateEventMapStatusWithGalleryIDs(updatedMediaIDs);

    if (changed) {
        const auto notification = OBLNotification::make(QString::fromLatin1(PC_NOTIFICATION_FILES_VIEW_UPDATE),
                                                        wholeProcess());
        if (OBLMainThread::isMainThread())
            OBLNotificationCenter::defaultCenter()->post(notification);
        else
            OBLNotificationCenter::defaultCenter()->postOnMainThread(notification, false);
    }
    m_isRunning.store(false);
}

// A folder replaced on the phone: the device object would remove the old
// folder before the copy, losing it when the copy then fails. The copy is
// written beside it under a free name instead and swapped in once it arrived.
void PCMTPFileManager::copyFolderItem(PCDevice& device, const FileProcessInfoPtr& item, int fileOp,
                                      const QString& storageType)
{
    const QString destination = item->dstPath();
    const PCDeviceStorageInfoPtr storage = storageOfPath(device, destination);
    const QString destinationStorage = storage ? storage->storageType() : storageType;
    const QString mount = storage ? storage->mountPoint() : QString();
    // The device object's listings and renames take paths below the mount point.
    const auto relative = [&](const QString& path) {
        return !mount.isEmpty() && isAtOrBelow(path, mount) ? path.mid(mount.size()) : path;
    };
    const auto folderNames = [&]() {
        QSet<QString> names;
        OBLError error;
        for (const PCFileAttrPtr& entry :
             device.fmGetItemsInFolder(relative(PCParentPath(destination)), destinationStorage, &error)
                 .value_or(QList<PCFileAttrPtr>{})) {
            if (entry && entry->isFolder())
                names.insert(entry->name());
        }
        return names;
    };
    const QSet<QString> namesBefore = storage ? folderNames() : QSet<QString>{};
    {
        const std::scoped_lock lock(m_lock);
        m_swapFolder = item->srcPath();
        m_swapRequested = false;
    }
    OBLError error;
    device.fmCopyItem(item, copyItemOpOf(fileOp), storageType, this, &error);
    bool swap = false;
    QList<NestedSwap> nestedSwaps;
    {
        const std::scoped_lock lock(m_lock);
        swap = m_swapRequested;
        m_swapFolder.clear();
        m_swapRequested = false;
        nestedSwaps.swap(m_nestedSwaps);
    }
    // Inner folders first, the deepest (asked last) first.
    for (auto nested = nestedSwaps.crbegin(); nested != nestedSwaps.crend(); ++nested)
        swapNestedFolder(device, *nested, isErrorSet(error));
    if (!swap || !storage)
        return;
    const QString written = relative(item->dstPath());
    if (written.compare(relative(destination), Qt::CaseInsensitive) == 0 || isErrorSet(error)) {
        // What the failed copy left beside the old folder goes; the old stays.
        PCLogControl::outputLog("copyFolderItem: the copy of %s did not arrive, %s kept", qUtf8Printable(item->srcPath()),
                                qUtf8Printable(destination));
        const QString base = PCLastComponent(destination);
        for (const QString& name : folderNames()) {
            if (namesBefore.contains(name) || !name.startsWith(base + u'_', Qt::CaseInsensitive))
                continue;
            OBLError removeError;
            device.fmRemoveItem(std::make_shared<FileProcessInfo>(PCJoinPath(PCParentPath(destination), name),
                                                                  QString(), true),
                                destinationStorage, nullptr, &removeError);
        }
        item->setDstPath(destination);
        return;
    }
    OBLError removeError;
    const auto old = std::make_shared<FileProcessInfo>(destination, QString(), true);
    if (!device.fmRemoveItem(old, destinationStorage, nullptr, &removeError)) {
        PCLogControl::outputLog("copyFolderItem: cannot remove %s, the copy stays at %s", qUtf8Printable(destination),
                                qUtf8Printable(written));
        return;
    }
    OBLError renameError;
    if (!device.fmRenameItem(written, PCLastComponent(destination), true, destinationStorage, this, &renameError))
        return;
    item->setDstPath(destination);
    const QString writtenFull = PCJoinPath(mount, written);
    const std::scoped_lock lock(m_lock);
    for (QString& target : m_arrivedTargets) {
        if (isAtOrBelow(target, writtenFull))
            target = destination + target.mid(writtenFull.size());
    }
}

// The sub-folder names of a phone folder given by its full path.
QSet<QString> PCMTPFileManager::phoneFolderNames(const QString& folder) const
{
    QSet<QString> names;
    const PCDevicePtr device = usableDevice();
    if (!device)
        return names;
    const PCDeviceStorageInfoPtr storage = storageOfPath(*device, folder);
    if (!storage)
        return names;
    const QString relative = folder.mid(storage->mountPoint().size());
    OBLError error;
    for (const PCFileAttrPtr& entry :
         device->fmGetItemsInFolder(relative.isEmpty() ? QStringLiteral("/") : relative, storage->storageType(), &error)
             .value_or(QList<PCFileAttrPtr>{})) {
        if (entry && entry->isFolder())
            names.insert(entry->name());
    }
    return names;
}

// A folder inside the copied one that the user chose to replace: its copy
// went beside it under a free name; once the copy is whole the old folder
// goes and the copy takes its name. After a failed copy the old one stays
// and the partial copy goes, with the record of what arrived in it.
void PCMTPFileManager::swapNestedFolder(PCDevice& device, const NestedSwap& nested, bool failed)
{
    const QString parent = PCParentPath(nested.target);
    const QString name = PCLastComponent(nested.target);
    const PCDeviceStorageInfoPtr storage = storageOfPath(device, nested.target);
    if (!storage)
        return;
    QStringList written;
    for (const QString& candidate : phoneFolderNames(parent)) {
        if (!nested.namesBefore.contains(candidate) && candidate.startsWith(name + u'_', Qt::CaseInsensitive))
            written.append(candidate);
    }
    const auto dropTargetsBelow = [this](const QString& folder) {
        const std::scoped_lock lock(m_lock);
        m_arrivedTargets.erase(std::remove_if(m_arrivedTargets.begin(), m_arrivedTargets.end(),
                                              [&](const QString& target) { return isAtOrBelow(target, folder); }),
                               m_arrivedTargets.end());
    };
    const auto remove = [&](const QString& path) {
        OBLError error;
        return device.fmRemoveItem(std::make_shared<FileProcessInfo>(path, QString(), true), storage->storageType(),
                                   nullptr, &error);
    };
    if (failed || written.size() != 1) {
        for (const QString& partial : std::as_const(written)) {
            const QString path = PCJoinPath(parent, partial);
            dropTargetsBelow(path);
            remove(path);
        }
        PCLogControl::outputLog("swapNestedFolder: %s kept", qUtf8Printable(nested.target));
        return;
    }
    const QString copy = PCJoinPath(parent, written.first());
    if (!remove(nested.target)) {
        PCLogControl::outputLog("swapNestedFolder: cannot remove %s, the copy stays at %s", qUtf8Printable(nested.target),
                                qUtf8Printable(copy));
        return;
    }
    OBLError renameError;
    if (!device.fmRenameItem(copy.mid(storage->mountPoint().size()), name, true, storage->storageType(), this,
                             &renameError))
        return;
    const std::scoped_lock lock(m_lock);
    for (QString& target : m_arrivedTargets) {
        if (isAtOrBelow(target, copy))
            target = nested.target + target.mid(copy.size());
    }
}

// A cut removes a source file only once its copy arrived, and a source folder
// only when nothing is left in it: skipped files and what a cancel left stay.
void PCMTPFileManager::removeArrivedSources(PCDevice& device, const FileProcessInfoPtr& item,
                                            const QString& destination)
{
    QStringList targets;
    {
        const std::scoped_lock lock(m_lock);
        targets = m_arrivedTargets;
    }
    const PCDeviceStorageInfoPtr storage = storageOfPath(device, item->srcPath());
    if (!storage)
        return;
    const QString storageType = storage->storageType();
    const QString mount = storage->mountPoint();
    const auto full = [&](const QString& path) { return isAtOrBelow(path, mount) ? path : PCJoinPath(mount, path); };
    // The copies went below the destination asked for, or below the name the
    // device object took beside it.
    QStringList roots{destination};
    if (const PCDeviceStorageInfoPtr written = storageOfPath(device, destination)) {
        const QString root = item->dstPath();
        roots.append(isAtOrBelow(root, written->mountPoint()) ? root : PCJoinPath(written->mountPoint(), root));
    }
    QSet<QString> arrived;
    for (const QString& target : targets) {
        if (!item->isDir()) {
            arrived.insert(item->srcPath().toLower());
            continue;
        }
        for (const QString& root : roots) {
            if (isAtOrBelow(target, root)) {
                arrived.insert((item->srcPath() + target.mid(root.size())).toLower());
                break;
            }
        }
    }
    const auto remove = [&](const QString& path, bool isDir) {
        OBLError error;
        return device.fmRemoveItem(std::make_shared<FileProcessInfo>(path, QString(), isDir), storageType, nullptr,
                                   &error);
    };
    if (!item->isDir()) {
        if (arrived.contains(item->srcPath().toLower()))
            remove(item->srcPath(), false);
        return;
    }
    // Depth first: a folder is looked at after its children went.
    const std::function<bool(const QString&)> sweep = [&](const QString& folder) -> bool {
        OBLError error;
        const auto items = device.fmGetItemsInFolder(folder, storageType, &error);
        if (!items)
            return false;
        bool emptied = true;
        for (const PCFileAttrPtr& child : *items) {
            if (!child)
                continue;
            const QString path = full(child->fullPath());
            if (child->isFolder())
                emptied = sweep(path) && emptied;
            else if (arrived.contains(path.toLower()))
                emptied = remove(path, false) && emptied;
            else
                emptied = false;
        }
        return emptied && remove(folder, true);
    };
    sweep(item->srcPath());
}

void PCMTPFileManager::clearOverwrittenSongs(PCDevice& device, const QStringList& overwritten)
{
    QSet<QString> paths;
    for (const QString& path : overwritten)
        paths.insert(path.toLower());
    for (const DevicePlaylistPtr& playlist : device.devicePlaylists(false).value_or(DevicePlaylistList{})) {
        if (!playlist)
            continue;
        bool cleared = false;
        for (const PCDeviceMusicPtr& song : playlist->musics()) {
            if (song && paths.contains(song->deviceMediaPath().toLower())) {
                // The song's file was replaced: its old id no longer names it.
                song->setMusicID(-1);
                cleared = true;
            }
        }
        if (cleared) {
            OBLError error;
            device.writeDevicePlaylistWithOutU3N(playlist, &error);
        }
    }
    device.updateM3u();
    device.devicePlaylists(true);
}

// --- Device callbacks ---------------------------------------------------------

bool PCMTPFileManager::answers(Method) const
{
    return true;
}

bool PCMTPFileManager::fileProcessing(const FileProcessInfoPtr&, int)
{
    return !m_isCancel.load();
}

bool PCMTPFileManager::fileProcessFinished(const FileProcessInfoPtr&, int)
{
    ++m_finishedFilesCount;
    const std::weak_ptr<PCMTPFileManager> weak = weak_from_this();
    if (OBLMainThread::isMainThread()) {
        updateProgressBar();
    } else {
        OBLMainThread::async([weak] {
            if (const auto engine = weak.lock())
                engine->updateProgressBar();
        });
    }
    return true;
}

bool PCMTPFileManager::wholeProcessFinished(const FileProcessInfoPtr& info, int operation)
{
    PCLogControl::outputLog("wholeProcessFinished: %s, operation[%d], finishedFilesCount[%d], processFilesCount[%d]",
                            qUtf8Printable(info ? info->description() : QString()), operation,
                            int(m_finishedFilesCount.load()), int(m_processFilesCount.load()));
    if (info && operation > 1) {
        const std::scoped_lock lock(m_lock);
        m_wholeProcess.append(info);
    }
    return true;
}

quint32 PCMTPFileManager::conflictProcess(const FileProcessInfoPtr& info, bool isRoot)
{
    if (!info)
        return 0;
    int kind = 0;
    if (info->isDir())
        kind = isAtOrBelow(info->srcPath(), info->dstPath()) ? 0 : 1;
    else
        kind = isRoot ? 2 : 3;
    const auto remembered = [&]() -> quint32 {
        const std::scoped_lock lock(m_lock);
        return kind <= 1 ? m_foldersConflictop : kind == 2 ? m_rootFilsConflictOp : m_subFilesConflictOp;
    };
    if (!(remembered() & kConflictApplyToAll)) {
        if (OBLMainThread::isMainThread())
            showMessageBox(info, kind);
        else
            OBLMainThread::sync([this, info, kind] { showMessageBox(info, kind); });
    }
    quint32 answer = remembered();
    if (kind == 1 && (answer & FolderReplace)) {
        // Replaced by a swap once the copy arrived under a free name.
        bool topLevel = false;
        {
            const std::scoped_lock lock(m_lock);
            if (m_swapFolder.isEmpty())
                return answer;
            topLevel = info->srcPath().compare(m_swapFolder, Qt::CaseInsensitive) == 0;
            if (topLevel)
                m_swapRequested = true;
        }
        if (!topLevel) {
            // A folder inside the one copied: its siblings now, to find the
            // free name its copy takes.
            NestedSwap nested;
            nested.target = info->dstPath();
            nested.namesBefore = phoneFolderNames(PCParentPath(nested.target));
            const std::scoped_lock lock(m_lock);
            m_nestedSwaps.append(nested);
        }
        answer = (answer & ~quint32(FolderReplace)) | kDeviceKeepBothFolder;
    }
    return answer;
}

void PCMTPFileManager::showMessageBox(const FileProcessInfoPtr& info, int kind)
{
    int fileOp = 0;
    quint64 rootFolders = 0;
    quint64 rootFiles = 0;
    {
        const std::scoped_lock lock(m_lock);
        fileOp = m_fileOp;
        rootFolders = m_rootFoldersCount;
        rootFiles = m_rootFilesCount;
    }
    const QString name = PCLastComponent(info->dstPath());
    const auto box = QVMessageBox::sharedQVMessageBox();
    if (kind == 0) {
        const QString title = fileOp == FileOpSendToPC ? text("Unable_To_Copy", "Unable to copy")
                                                       : text("Unable_copy_to_phone");
        const QString message =
            text("FOLDER_CANNOT_REPLACE", "The folder \"%@\" can\u2019t be replaced by an item it contains.")
                .replace(QStringLiteral("%@"), name);
        box->messageBox(title, QVMessageBox::StyleOK, message, message);
        const std::scoped_lock lock(m_lock);
        m_foldersConflictop = FolderSkip;
        return;
    }
    const bool copying = fileOp == FileOpCopy || fileOp == FileOpSendToPC || fileOp == FileOpSendToDevice;
    const bool moving = fileOp == FileOpCut;
    const bool several = kind == 1 ? rootFolders >= 2 : rootFiles >= 2;
    QString title;
    QString message;
    int style = QVMessageBox::StyleFileConflictNoCheck;
    QString folderName;
    if (kind == 3) {
        style = QVMessageBox::StyleFileConflict;
        folderName = PCLastComponent(PCParentPath(info->dstPath()));
        if (copying || moving) {
            title = text(copying ? "Copy_item" : "Move_item");
            message = text(copying ? "Copy_File_Conflict_Tip" : "Files_Conflict_Tip").replace(QStringLiteral("%@"), name);
        }
    } else if (copying || moving) {
        if (several) {
            style = QVMessageBox::StyleFileConflict;
            title = text(copying ? "Copy_items" : "Move_items");
            message = text(copying ? "Copy_Files_Conflict_Tip" : "Move_Files_Conflict_Tip");
        } else {
            title = text(copying ? "Copy_item" : "Move_item");
            message = text(copying ? "Copy_File_Conflict_Tip" : "Files_Conflict_Tip").replace(QStringLiteral("%@"), name);
        }
    }
    bool yesToAll = false;
    const int result = box->messageBoxItemType(title, style, message, kind == 1, folderName, &yesToAll, message);
    const std::scoped_lock lock(m_lock);
    if (kind == 1) {
        quint32 answer = 0;
        if (result == 0)
            answer = FolderSkip;
        else if (result == 1)
            answer = FolderReplace;
        else if (result == 16)
            answer = FolderMerge;
        else
            return;
        if (yesToAll || rootFolders < 2)
            answer |= kConflictApplyToAll;
        m_foldersConflictop = answer;
        return;
    }
    quint32 answer = 0;
    if (result == 0)
        answer = FileSkip;
    else if (result == 1)
        answer = FileReplace;
    else if (result == 16)
        answer = FileKeepBoth;
    else
        return;
    if (yesToAll)
        answer |= kConflictApplyToAll;
    (kind == 2 ? m_rootFilsConflictOp : m_subFilesConflictOp) = answer;
}

bool PCMTPFileManager::deviceMapMediaUpdated(const QList<DeviceMapMediaPtr>& media)
{
    {
        const std::scoped_lock lock(m_lock);
        for (const DeviceMapMediaPtr& item : media) {
            if (item)
                m_arrivedTargets.append(item->deviceMediaPath());
        }
    }
    const PCSyncDevicePtr phone = PCDeviceMgr::sharedPCDeviceMgr()->currentConnectedDevice();
    const auto database = phone ? PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(phone->deviceUUID()) : nullptr;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto context = store->contextForCurrentThread();
    QList<PCMapItem> collected;
    QStringList mediaIDs;
    for (const DeviceMapMediaPtr& item : media) {
        if (!item)
            continue;
        // The sync database knows which library file went to that phone
        // path; size and name only guess, and only when it does not.
        QString recordedID;
        if (database && database->isOpen()) {
            database->executeSqlIngBlock([&](PCDeviceSyncDatabase& db) {
                auto rows = db.executeQuery(QStringLiteral("SELECT localFileID FROM localDevice WHERE deviceFilePath = ?"),
                                            {item->deviceMediaPath()});
                if (rows && rows->next())
                    recordedID = rows->stringForColumn(QStringLiteral("localFileID"));
            });
        }
        QList<PCMediaFilePtr> found;
        if (!recordedID.isEmpty())
            found = store->fetchMediaFiles(context, VLPredicate::equal(QStringLiteral("mediaID"), recordedID));
        if (found.isEmpty()) {
            const QString name = PCLastComponent(item->deviceMediaPath());
            for (const PCMediaFilePtr& file :
                 store->fetchMediaFiles(context, VLPredicate::equal(QStringLiteral("mediaSize"), qint64(item->size())))) {
                if (file && PCLastComponent(file->mediaPath().value_or(QString())).compare(name, Qt::CaseInsensitive) == 0)
                    found.append(file);
            }
        }
        for (const PCMediaFilePtr& file : found) {
            collected.append(file);
            mediaIDs.append(file->mediaID().value_or(QString()));
        }
    }
    {
        const std::scoped_lock lock(m_lock);
        m_updatedMediaIDs.append(mediaIDs);
    }
    if (!collected.isEmpty())
        PCMapPool::sharedPCMapPool()->updateMediasMapStatus(collected, false);
    return true;
}

bool PCMTPFileManager::deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>& playlists)
{
    const auto pool = PCMapPool::sharedPCMapPool();
    for (const DevicePlaylistPtr& playlist : playlists) {
        if (!playlist)
            continue;
        if (playlist->hostPlaylistID().startsWith(u'-'))
            pool->updatePlaylistStatusWithName(playlist->playlistName());
        else
            pool->updatePlaylistStatusWithID(playlist->hostPlaylistID());
    }
    return true;
}

void PCMTPFileManager::postNotification(const QVariantMap& notification)
{
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(notification.value(QStringLiteral("notification")).toString(),
                              notification.value(QStringLiteral("object"))));
}

QList<FileProcessInfoPtr> PCMTPFileManager::wholeProcess() const
{
    const std::scoped_lock lock(m_lock);
    return m_wholeProcess;
}

std::shared_ptr<FileOp> PCMTPFileManager::fileTaskOp() const
{
    const std::scoped_lock lock(m_lock);
    return m_fileTaskOp;
}
