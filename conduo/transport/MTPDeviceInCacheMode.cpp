#include "MTPDeviceInCacheMode.h"

#include "PCLogControl.h"

bool MTPDeviceInCacheMode::openDevice(const MtpRawDevice& entry)
{
    const std::scoped_lock processLock(this->processLock());
    if (!available()) {
        PCLogControl::outputLog("openDevice(cache): failed. storage is unavailable");
        return false;
    }
    PCLogControl::outputLog("Open devcie in cache mode");
    m_sessionOpen = session().open(entry, true);
    return m_sessionOpen;
}

void MTPDeviceInCacheMode::appendChild(MTPFile* folder, MTPFile* node)
{
    node->parent = folder;
    MTPFile** link = &folder->child;
    while (*link)
        link = &(*link)->sibling;
    *link = node;
}

MTPFile* MTPDeviceInCacheMode::getFilesAndFoldersInFolder(MTPFile* folder, const MTPDeviceStorageInfoPtr& storage)
{
    const std::scoped_lock processLock(this->processLock());
    if (!available() || !storage) {
        PCLogControl::outputLog("getFilesAndFoldersInFolder(cache): failed. storage is unavailable");
        return nullptr;
    }
    if (!folder) {
        PCLogControl::outputLog("Parent is not nil in getFilesAndFoldersInFolder.");
        return nullptr;
    }
    if (!folder->isFolder()) {
        PCLogControl::outputLog("Parent is not folder in getFilesAndFoldersInFolder.");
        return nullptr;
    }
    if (!hasHandle()) {
        PCLogControl::outputLog("mtp device is unavaliable in getFilesAndFoldersInFolder.");
        return nullptr;
    }
    if (storage->nodeCount() == 0 && !scanWholeStorage(storage))
        return nullptr;
    return folder->child;
}

bool MTPDeviceInCacheMode::scanWholeStorage(const MTPDeviceStorageInfoPtr& storage)
{
    if (!hasHandle() || !available()) {
        PCLogControl::outputLog("The device cannot be found in scanWholeStorage.");
        return false;
    }
    const std::optional<QList<MtpObject>> folders = session().folderList(storage->storageID());
    if (!folders) {
        dumpErrorStack();
        PCLogControl::outputLog("Cannot find any folder in storage[%s].", qUtf8Printable(storage->mountPoint()));
        return false;
    }
    m_libmtpFolders.insert(storage->storageID(), *folders);
    MTPFile* const root = storage->root();
    root->upToDate = true;
    scanFoldersInFolder(root, storage);
    return scanFilesInFolder(root, storage);
}

void MTPDeviceInCacheMode::scanFoldersInFolder(MTPFile* folder, const MTPDeviceStorageInfoPtr& storage)
{
    const bool top = folder == storage->root();
    for (const MtpObject& record : m_libmtpFolders.value(storage->storageID())) {
        const bool child = top ? (record.parentId == 0 || record.parentId == MTPDeviceStorageInfo::rootItemID)
                               : record.parentId == folder->itemID;
        if (!child)
            continue;
        MTPFile* const node = storage->makeFolderNode(record);
        node->upToDate = true;
        appendChild(folder, node);
        scanFoldersInFolder(node, storage);
        scanFilesInFolder(node, storage);
    }
}

bool MTPDeviceInCacheMode::scanFilesInFolder(MTPFile* folder, const MTPDeviceStorageInfoPtr& storage)
{
    if (!m_libmtpFiles) {
        m_libmtpFiles = session().fileListing();
        if (!m_libmtpFiles) {
            dumpErrorStack();
            PCLogControl::outputLog("Cannot find any files in device.");
            return false;
        }
    }
    const bool top = folder == storage->root();
    for (const MtpObject& record : *m_libmtpFiles) {
        if (record.storageId != storage->storageID() || record.fileType == 0)
            continue;
        const bool child = top ? (record.parentId == 0 || record.parentId == MTPDeviceStorageInfo::rootItemID)
                               : record.parentId == folder->itemID;
        if (child)
            appendChild(folder, storage->makeNode(record));
    }
    return true;
}

MTPFile* MTPDeviceInCacheMode::createFolder(const QString& name, MTPFile* parent,
                                            const MTPDeviceStorageInfoPtr& storage)
{
    const std::scoped_lock processLock(this->processLock());
    if (!hasHandle() || !available() || !parent || !storage) {
        PCLogControl::outputLog("createFolder(cache): failed. storage is unavailable");
        return nullptr;
    }
    PCLogControl::outputLog("MTPDevice: creating folder %s in %s", qUtf8Printable(name), qUtf8Printable(parent->name));
    const QString folderName = name.normalized(QString::NormalizationForm_C);
    bool parentWasZero = false;
    if (parent->itemID == 0) {
        parent->itemID = MTPDeviceStorageInfo::rootItemID;
        parentWasZero = true;
    }
    PCLogControl::outputLog("----------- createFolder folder parent id id [%d]", int(parent->itemID));
    const quint32 id = session().createFolder(folderName, parent->itemID, storage->storageID());
    if (id == 0) {
        dumpErrorStack();
        PCLogControl::outputLog("failed to create folder %s", qUtf8Printable(folderName));
        return nullptr;
    }
    MtpObject record;
    record.itemId = id;
    record.parentId = parentWasZero ? 0 : parent->itemID;
    record.storageId = storage->storageID();
    record.name = folderName;
    MTPFile* const node = storage->makeFolderNode(record);
    if (!available()) {
        PCLogControl::outputLog("createFolder(cache): failed. storage is unavailable");
        return nullptr;
    }
    appendChild(parent, node);
    node->upToDate = true;
    return node;
}

void MTPDeviceInCacheMode::disableDevice(double timestamp, bool closeApp)
{
    const std::scoped_lock processLock(this->processLock());
    MTPDevice::disableDevice(timestamp, closeApp);
    if (closeApp) {
        PCLogControl::outputLog("MTPDeviceInCacheMode: disableDevice LIBMTP_Release_Device");
        releaseSession();
    }
}
