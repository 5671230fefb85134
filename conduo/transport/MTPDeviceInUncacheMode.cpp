#include "MTPDeviceInUncacheMode.h"

#include "PCLogControl.h"

MTPDeviceInUncacheMode::MTPDeviceInUncacheMode(const QString& deviceID, quint32 locationID, double timestamp,
                                               std::shared_ptr<MtpSession> session)
    : MTPDevice(deviceID, locationID, timestamp, std::move(session))
{ }

MTPDeviceInUncacheMode::~MTPDeviceInUncacheMode()
{
    m_cancelmtpEventPopThread = true;
    {
        const std::scoped_lock processLock(this->processLock());
        if (hasHandle()) {
            PCLogControl::outputLog("MTPDeviceInUncacheMode: dealloc LIBMTP_Release_Device");
            releaseSession();
        }
    }
    stopMTPEventThread(0.2);
}

bool MTPDeviceInUncacheMode::openDevice(const MtpRawDevice& entry)
{
    const std::scoped_lock processLock(this->processLock());
    if (!available()) {
        PCLogControl::outputLog("openDevice(uncache): failed. storage is unavailable");
        return false;
    }
    PCLogControl::outputLog("Open devcie in uncache mode");
    m_sessionOpen = session().open(entry, false);
    return m_sessionOpen;
}

bool MTPDeviceInUncacheMode::openDevice_New(const MtpRawDevice& entry, bool)
{
    return openDevice(entry);
}

MTPFile* MTPDeviceInUncacheMode::getFilesAndFoldersInFolder(MTPFile* folder, const MTPDeviceStorageInfoPtr& storage)
{
    if (!available())
        return nullptr;
    const std::scoped_lock processLock(this->processLock());
    MTPFile* result = nullptr;
    const QString folderName = folder ? folder->name : QString();
    const auto end = [&](MTPFile* answer) {
        PCLogControl::outputLog("*****listing %s end", qUtf8Printable(folderName));
        return answer;
    };
    if (!hasHandle() || !available() || !storage) {
        PCLogControl::outputLog("getFilesAndFoldersInFolder(uncache): failed. storage is unavailable");
        return end(nullptr);
    }
    if (!folder || !folder->isFolder())
        return end(nullptr);
    if (folder->upToDate)
        return end(folder->child);
    PCLogControl::outputLog("*****listing %s", qUtf8Printable(folder->name));
    if (folder->name.startsWith(u'.'))
        return end(nullptr);
    const std::optional<QList<MtpObject>> entries =
        session().filesAndFolders(storage->storageID(), folder->itemID);
    if (!entries || entries->isEmpty()) {
        if (!entries)
            dumpErrorStack();
        folder->upToDate = true;
        return end(folder->child);
    }
    // Some phones report their root objects under parent 0: the root answers
    // to that handle from now on.
    if (folder->itemID == MTPDeviceStorageInfo::rootItemID && folder == storage->root())
        folder->itemID = entries->first().parentId;
    MTPFile* previous = nullptr;
    const bool linkNew = folder->child == nullptr;
    for (const MtpObject& entry : *entries) {
        if (!available())
            return end(nullptr);
        if (entry.parentId != folder->itemID)
            continue;
        // One line per object: its texts are built only when logging is on.
        if (PCLogControl::isLogEnable())
            PCLogControl::outputLog("*****found %s in %s", qUtf8Printable(entry.name), qUtf8Printable(folder->name));
        if (!linkNew)
            continue; // nodes linked earlier stay the visible children
        MTPFile* const node = storage->makeNode(entry);
        node->parent = folder;
        if (!folder->child)
            folder->child = node;
        if (previous)
            previous->sibling = node;
        previous = node;
    }
    folder->upToDate = true;
    result = folder->child;
    return end(result);
}

MTPFile* MTPDeviceInUncacheMode::createFolder(const QString& name, MTPFile* parent,
                                              const MTPDeviceStorageInfoPtr& storage)
{
    const std::scoped_lock processLock(this->processLock());
    if (!hasHandle() || !available() || !parent || !storage) {
        PCLogControl::outputLog("createFolder(uncache): failed. storage is unavailable");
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
    record.fileType = 0;
    record.name = folderName;
    MTPFile* const node = storage->makeNode(record);
    if (!available()) {
        PCLogControl::outputLog("createFolder(uncache): failed. storage is unavailable");
        return nullptr;
    }
    PCLogControl::outputLog("----------- createFolder folder %s in %s, item_id[%d], storageId[%d]",
                            qUtf8Printable(folderName), qUtf8Printable(parent->name), int(id),
                            int(storage->storageID()));
    node->parent = parent;
    node->sibling = parent->child;
    parent->child = node;
    node->upToDate = true;
    return node;
}

void MTPDeviceInUncacheMode::disableDevice(double timestamp, bool closeApp)
{
    // First, so that a listing walking its entries stops at the next check.
    setAvailable(false);
    {
        const std::scoped_lock processLock(this->processLock());
        MTPDevice::disableDevice(timestamp, closeApp);
        if (closeApp) {
            PCLogControl::outputLog("MTPDeviceInUncacheMode: disableDevice LIBMTP_Release_Device");
            releaseSession();
        }
    }
    if (!closeApp)
        stopMTPEventThread(10);
}

void MTPDeviceInUncacheMode::releaseOnlyLibmtp()
{
    const std::scoped_lock processLock(this->processLock());
    PCLogControl::outputLog("MTPDeviceInUncacheMode: dealloc LIBMTP_Release_Device");
    releaseSession();
}

void MTPDeviceInUncacheMode::startMTPEventThread()
{
    PCLogControl::outputLog("startMTPEventThread enter");
    const std::scoped_lock threadLock(m_threadLock);
    if (m_mtpEventPopThread.joinable()) {
        PCLogControl::outputLog("startMTPEventThread leave, thread started.");
        return;
    }
    m_cancelmtpEventPopThread = false;
    // The entry (processMTPEvent:) has no work to do.
    m_mtpEventPopThread = std::thread([] { });
    PCLogControl::outputLog("startMTPEventThread leave");
}

void MTPDeviceInUncacheMode::stopMTPEventThread(double)
{
    const std::scoped_lock threadLock(m_threadLock);
    if (m_mtpEventPopThread.joinable())
        m_mtpEventPopThread.join();
}

void MTPDeviceInUncacheMode::processMTPEventPOSIX()
{
    PCLogControl::outputLog("------------- processMTPEventPOSIX");
    PCLogControl::outputLog("stopMTPEventThread Set thread pthread_setcanceltype PTHREAD_CANCEL_DEFERRED.");
    while (!m_cancelmtpEventPopThread) {
        int event = 0;
        int result = 0;
        {
            // Reading waits on the phone; the handle must stay while it does.
            const std::scoped_lock processLock(this->processLock());
            if (!hasHandle())
                break;
            result = session().readEvent(&event);
        }
        if (result != 0)
            break;
        PCLogControl::outputLog("processMTPEventPOSIX event[%d]", event);
    }
}
