#include "BARManager.h"

#include "BARManagerDelegate.h"
#include "BackupDefaults.h"
#include "BackupJournal.h"
#include "BaseSyncMac.h"
#include "BaseSyncPhone.h"
#include "CryptKeyStore.h"
#include "DCDevice.h"
#include "DeviceIO.h"
#include "DeviceInfo.h"
#include "OBLClock.h"
#include "OBLMainThread.h"
#include "OBLOperation.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "PCLogControl.h"
#include "SyncDirectory.h"
#include "SyncFileOperation.h"
#include "SyncOperation.h"

#include <QDir>

#include <chrono>

namespace {

using Category = BARCategory;

// The browser whose bookmarks a backup can carry.
const QString kBookmarkBrowser = QStringLiteral("com.zelto.veldra.browser");

std::mutex& seamLock()
{
    static std::mutex lock;
    return lock;
}

std::function<void(const char*)>& seamFunction()
{
    static std::function<void(const char*)> seam;
    return seam;
}

std::size_t slot(Category category)
{
    return std::size_t(category);
}

// The phone-UI version as a number; none when the phone reports none.
std::optional<double> versionNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

std::shared_ptr<BARManager> BARManager::sharedBARManager()
{
    return OBLSingleton<BARManager>::instance();
}

BARManager::BARManager() : m_table(BARCategoryTable::defaults()) {}

BARManager::~BARManager()
{
    std::shared_ptr<OBLOperationQueue> queue;
    {
        const std::scoped_lock lock(m_lock);
        queue = m_queue;
    }
    if (queue) {
        queue->cancelAllOperations();
        queue->waitUntilAllOperationsAreFinished();
    }
}

std::shared_ptr<DCDevice> BARManager::device() const
{
    const std::scoped_lock lock(m_lock);
    return m_device;
}

void BARManager::setDevice(std::shared_ptr<DCDevice> device)
{
    const std::scoped_lock lock(m_lock);
    m_device = std::move(device);
}

void BARManager::setCategoryTable(BARCategoryTable table)
{
    const std::scoped_lock lock(m_lock);
    m_table = std::move(table);
}

void BARManager::setTestSeam(std::function<void(const char*)> seam)
{
    const std::scoped_lock lock(seamLock());
    seamFunction() = std::move(seam);
}

void BARManager::seam(const char* step)
{
    std::function<void(const char*)> seam;
    {
        const std::scoped_lock lock(seamLock());
        seam = seamFunction();
    }
    if (seam)
        seam(step);
}

// ---- record keeping -------------------------------------------------------

std::optional<QList<DeviceInfo>> BARManager::getRestoreList()
{
    return BARRecords::getRestoreList();
}

void BARManager::removeBackupFiles(const QString& uuid)
{
    BARRecords::removeBackupFiles(uuid);
}

QString BARManager::getLastBackupTime(const std::shared_ptr<PCDevice>& device)
{
    return BARRecords::getLastBackupTime(device);
}

QString BARManager::getCryptKeyByUUID(const QString& uuid)
{
    return CryptKeyStore::getCryptKeyByUUID(uuid);
}

void BARManager::setPassword(const QString& password, const QString& uuid)
{
    m_records.setPassword(password, uuid);
}

bool BARManager::checkPassword(const QString& typed, const QString& uuid)
{
    return m_records.checkPassword(typed, uuid);
}

void BARManager::needPasswordProtected(bool flag, const QString& uuid)
{
    m_records.needPasswordProtected(flag, uuid);
}

bool BARManager::saveDeviceInfo()
{
    const std::shared_ptr<DCDevice> phone = device();
    const std::shared_ptr<DeviceIO> folderIO = io(BARIOKind::BookmarkVeldra5);
    const std::shared_ptr<DeviceIO> calllogIO = io(BARIOKind::Calllog);
    const bool folderSupported = folderIO && m_table.isFolderSupported && m_table.isFolderSupported(*folderIO);
    const bool dualSIM = calllogIO && calllogIO->isDualSIM();
    return m_records.saveDeviceInfo(phone, folderSupported, dualSIM);
}

// ---- the job's objects ----------------------------------------------------

std::shared_ptr<DeviceIO> BARManager::makeIO(BARIOKind kind, const std::shared_ptr<DCDevice>& device) const
{
    const BARCategoryTable::IOMaker& maker = m_table.makeIO[std::size_t(kind)];
    if (maker)
        return maker(device);
    return DeviceIO::initWithDevice<DeviceIO>(device);
}

void BARManager::initObjectsBySelected(const std::shared_ptr<DCDevice>& device, bool isBackup)
{
    const std::scoped_lock lock(m_lock);
    if (!m_queue) {
        m_queue = std::make_shared<OBLOperationQueue>(QStringLiteral("BARManager"));
        m_queue->setMaxConcurrentOperationCount(1);
    }
    m_jobDevice = device;
    for (std::size_t k = 0; k < BARIOKindCount; ++k) {
        if (m_ios[k])
            m_ios[k]->resetDevice(device);
        else
            m_ios[k] = makeIO(BARIOKind(k), device);
    }
    for (std::size_t c = 0; c < BARCategoryCount; ++c) {
        const BARCategoryTable::Pair& pair = m_table.pairs[c];
        const std::shared_ptr<DeviceIO>& categoryIO = m_ios[std::size_t(pair.io)];
        if (m_macs[c])
            m_macs[c]->resetDevice();
        else if (pair.makeMac)
            m_macs[c] = pair.makeMac(categoryIO);
        if (!m_phones[c] && pair.makePhone)
            m_phones[c] = pair.makePhone(categoryIO);
        if (m_macs[c])
            m_macs[c]->setIsBackup(isBackup);
        if (m_phones[c])
            m_phones[c]->setIsBackup(isBackup);
    }
    m_failed.fill(false);
    m_whatDoneArray.clear();
    m_whatFailedArray.clear();
    if (m_table.wire) {
        // The wiring reads the stores through the accessors, which lock.
        auto wire = m_table.wire;
        m_lock.unlock();
        wire(*this, isBackup);
        m_lock.lock();
    }
}

void BARManager::clearData()
{
    std::array<std::shared_ptr<DeviceIO>, BARIOKindCount> ios;
    std::array<std::shared_ptr<BaseSyncPhone>, BARCategoryCount> phones;
    std::array<std::shared_ptr<BaseSyncMac>, BARCategoryCount> macs;
    {
        const std::scoped_lock lock(m_lock);
        std::swap(ios, m_ios);
        std::swap(phones, m_phones);
        std::swap(macs, m_macs);
        m_jobDevice.reset();
    }
    // Released outside the lock: a store may reach back on its way out.
}

std::shared_ptr<DeviceIO> BARManager::io(BARIOKind kind) const
{
    const std::scoped_lock lock(m_lock);
    return m_ios[std::size_t(kind)];
}

std::shared_ptr<BaseSyncPhone> BARManager::phoneStore(BARCategory category) const
{
    const std::scoped_lock lock(m_lock);
    return m_phones[slot(category)];
}

std::shared_ptr<BaseSyncMac> BARManager::macStore(BARCategory category) const
{
    const std::scoped_lock lock(m_lock);
    return m_macs[slot(category)];
}

QList<qint32> BARManager::whatDoneArray() const
{
    const std::scoped_lock lock(m_lock);
    return m_whatDoneArray;
}

QList<qint32> BARManager::whatFailedArray() const
{
    const std::scoped_lock lock(m_lock);
    return m_whatFailedArray;
}

// ---- notices --------------------------------------------------------------

void BARManager::post(std::function<void(BARManagerDelegate&)> notice) const
{
    // The delegate as it is now: the notice must not reach back into a
    // manager that a test may have reset by the time it is delivered.
    BARManagerDelegate* delegate = m_delegate.load();
    if (!delegate)
        return;
    OBLMainThread::async([delegate, notice = std::move(notice)] { notice(*delegate); });
}

void BARManager::refuse()
{
    post([](BARManagerDelegate& delegate) {
        if (delegate.answers(BARManagerDelegate::Method::BackupAndRetoreStart))
            delegate.backupAndRetoreStart(false);
    });
    // The refusal itself follows the start notice, 0.2 s later, as the
    // delegate's own timing expects.
    BARManagerDelegate* delegate = m_delegate.load();
    if (!delegate)
        return;
    OBLMainThread::async([delegate] {
        OBLClock::current()->startTimer(std::chrono::milliseconds(200), OBLClock::TimerThread::Main, [delegate] {
            if (delegate->answers(BARManagerDelegate::Method::BackupAndRetoreFailed))
                delegate->backupAndRetoreFailed();
        });
    });
}

BARManager::BackupFacts BARManager::checkBackup(const QString& restoreUUID)
{
    BackupFacts facts;
    // Finishes an interrupted completion of that backup first.
    const std::optional<DeviceInfo> record = BARRecords::readRecord(restoreUUID);
    if (!record)
        return facts;
    if (!CryptKeyStore::judge(*record, restoreUUID)) {
        PCLogControl::outputLog("BARManager: the backup's crypt key does not prove itself; restore refused");
        facts.refused = true;
        return facts;
    }
    const std::optional<double> version = versionNumber(record->veldraVersion());
    facts.k55 = version && *version >= 5.5;
    facts.v6 = version && *version >= 6.0;
    return facts;
}

void BARManager::start(bool isBackup)
{
    m_isDoing = true;
    m_progressNumer = 0;
    if (isBackup)
        startBackup();
    post([isBackup](BARManagerDelegate& delegate) {
        if (delegate.answers(BARManagerDelegate::Method::BackupAndRetoreStart))
            delegate.backupAndRetoreStart(isBackup);
    });
}

QList<BARCategory> BARManager::backupFolderCategories() const
{
    QList<Category> categories{Category::Contact, Category::ContactGroup, Category::Calendar};
    if (m_isSupportBookmark)
        categories.append(Category::Bookmark);
    categories.append({Category::Message, Category::MMS, Category::Wallpaper, Category::Calllog,
                       Category::AppSetting, Category::MirelNotes});
    if (m_isSupportBookmark)
        categories.append(Category::BookmarkVeldra5);
    categories.append(Category::BlockedNumber);
    return categories;
}

void BARManager::startBackup()
{
    for (Category category : backupFolderCategories()) {
        if (const std::shared_ptr<BaseSyncMac> mac = macStore(category))
            mac->doStartBackup();
    }
}

void BARManager::finishBackup(bool completed)
{
    QString phoneFolder;
    QList<std::pair<QString, QString>> swaps;
    for (Category category : backupFolderCategories()) {
        const std::shared_ptr<BaseSyncMac> mac = macStore(category);
        if (!mac)
            continue;
        bool failed = false;
        {
            const std::scoped_lock lock(m_lock);
            failed = m_failed[slot(category)];
        }
        if (!completed || failed) {
            // A category that could not be listed keeps its old folder.
            mac->doFishBackup(false);
            continue;
        }
        const QString work = mac->folderPath(true);
        const QString target = mac->folderPath(false);
        if (work.isEmpty())
            continue;
        // A category that took no part is completed with an empty folder.
        QDir().mkpath(work);
        phoneFolder = QFileInfo(target).path();
        swaps.append({QFileInfo(work).fileName(), QFileInfo(target).fileName()});
    }
    if (!completed)
        return;

    const std::shared_ptr<DCDevice> phone = device();
    if (phoneFolder.isEmpty())
        phoneFolder = SyncDirectory::syncUUIDDirectoryByDevice(phone);
    if (phoneFolder.isEmpty())
        return;
    BackupJournal journal(phoneFolder);
    for (const auto& [work, target] : std::as_const(swaps))
        journal.addSwap(work, target);
    const std::shared_ptr<DeviceIO> folderIO = io(BARIOKind::BookmarkVeldra5);
    const std::shared_ptr<DeviceIO> calllogIO = io(BARIOKind::Calllog);
    const bool folderSupported = folderIO && m_table.isFolderSupported && m_table.isFolderSupported(*folderIO);
    const bool dualSIM = calllogIO && calllogIO->isDualSIM();
    const QString prepared = m_records.prepareDeviceInfo(phone, folderSupported, dualSIM);
    if (prepared.isEmpty())
        PCLogControl::outputLog("BARManager: the device record could not be prepared");
    else
        journal.setRecord(prepared);
    if (!journal.commit()) {
        PCLogControl::outputLog("BARManager: the backup could not be completed; the previous one stays");
        for (const auto& swap : std::as_const(swaps))
            QDir(phoneFolder + QLatin1Char('/') + swap.first).removeRecursively();
        if (!prepared.isEmpty())
            QFile::remove(phoneFolder + QLatin1Char('/') + prepared);
        m_isCancel = true;
    }
}

// ---- the synchronous job --------------------------------------------------

bool BARManager::doBackupOp(const OBLOperation& operation)
{
    if (operation.isCancelled())
        return false;
    backupOrRestoreOp(true, QString(), false, operation);
    return true;
}

bool BARManager::doRestoreOp(const OBLOperation& operation, const QString& restoreUUID, bool isOverWrite)
{
    if (operation.isCancelled())
        return false;
    backupOrRestoreOp(false, restoreUUID, isOverWrite, operation);
    return true;
}

bool BARManager::prepareJob(bool isBackup, const std::shared_ptr<DCDevice>& device)
{
    m_isBackup = isBackup;
    std::shared_ptr<OBLOperationQueue> queue;
    {
        const std::scoped_lock lock(m_lock);
        queue = m_queue;
    }
    if (queue)
        queue->cancelAllOperations();
    if (!device)
        return false;
    if (isBackup) {
        const QString phoneFolder = SyncDirectory::syncUUIDDirectoryByDevice(device);
        if (!phoneFolder.isEmpty())
            BackupJournal::finishPending(phoneFolder);
    }
    return true;
}

void BARManager::backupOrRestoreOp(bool isBackup, const QString& restoreUUID, bool isOverWrite,
                                   const OBLOperation& operation)
{
    if (OBLMainThread::isMainThread()) {
        // The file-error question waits for the main thread.
        PCLogControl::outputLog("BARManager: a backup or restore cannot run on the main thread");
        return;
    }
    {
        const std::scoped_lock lock(m_lock);
        m_whatDoneArray.clear();
        m_whatFailedArray.clear();
    }
    BackupFacts facts;
    if (!isBackup) {
        facts = checkBackup(restoreUUID);
        if (facts.refused) {
            refuse();
            return;
        }
    }
    const std::shared_ptr<DCDevice> phone = device();
    if (!prepareJob(isBackup, phone))
        return;

    // The key file is read once for the job.
    const CryptKeyStore::JobScope keys;
    if (isBackup && CryptKeyStore::getCryptKeyByUUID(phone->deviceUUID()).isEmpty()) {
        // No key for this phone under the master key in force: writing would
        // make a backup that nothing can read back, or replace another's key.
        PCLogControl::outputLog("BARManager: no crypt key for this phone; backup cancelled");
        m_isCancel = true;
        post([](BARManagerDelegate& delegate) {
            if (delegate.answers(BARManagerDelegate::Method::BackupAndRetoreStart))
                delegate.backupAndRetoreStart(true);
            if (delegate.answers(BARManagerDelegate::Method::BackupAndRetoreEnd))
                delegate.backupAndRetoreEnd(true, false, {});
        });
        return;
    }

    initObjectsBySelected(phone, isBackup);
    m_isCancel = false;

    const std::optional<double> phoneVersion = versionNumber(phone->deviceVeldraVersion());
    const bool p55 = phoneVersion && *phoneVersion >= 5.5;
    const bool showNotes = p55 && isCheckShowPenlo();
    const bool p6 = phoneVersion && *phoneVersion >= 6.0;
    const bool k = !isBackup && facts.k55;
    const bool v6 = !isBackup && facts.v6;
    const bool calendarAndWallpaper = isBackup || !k || !p55 || (v6 && !p6);
    const bool newCategories = p55 && (isBackup || k);
    const bool bookmarks = m_isSupportBookmark;

    m_taskCount = (m_needFile ? 1 : 0) + 3 + (calendarAndWallpaper ? 2 : 0) + 1
                  + (newCategories ? 1 + (showNotes ? 1 : 0) : 0) + 1 + (bookmarks ? 1 : 0)
                  + (newCategories ? 1 : 0);
    m_leftTaskCount = m_taskCount.load();
    start(isBackup);
    m_continueWithError = true;

    auto code = [this](qint32 value) {
        const std::scoped_lock lock(m_lock);
        m_whatDoneArray.append(value);
    };
    // A category is reported done only when something of it was; one that
    // failed is reported as not done, never as done.
    auto task = [&](Category category, std::optional<qint32> categoryCode) {
        const bool done = doTaskBySyncPhone(category, isBackup, restoreUUID, isOverWrite, operation);
        if (!categoryCode)
            return;
        bool failed = false;
        {
            const std::scoped_lock lock(m_lock);
            failed = m_failed[slot(category)];
            if (failed && !m_whatFailedArray.contains(*categoryCode))
                m_whatFailedArray.append(*categoryCode);
        }
        if (done && !failed)
            code(*categoryCode);
    };

    if (m_needFile)
        doTaskForSyncFile(isBackup, restoreUUID, isOverWrite, v6, operation);
    if (m_continueWithError) {
        task(Category::ContactGroup, std::nullopt);
        task(Category::Contact, CodeContacts);
        task(Category::BlockedNumber, std::nullopt);
        if (calendarAndWallpaper) {
            task(Category::Calendar, CodeCalendar);
            task(Category::Wallpaper, CodeWallpaper);
        } else {
            const std::shared_ptr<BaseSyncMac> calendar = macStore(Category::Calendar);
            if (calendar && calendar->restoreFileCount(restoreUUID) > 0)
                code(CodeCalendar);
            const std::shared_ptr<BaseSyncMac> wallpaper = macStore(Category::Wallpaper);
            if (wallpaper && wallpaper->restoreFileCount(restoreUUID) > 0)
                code(CodeWallpaper);
        }
        task(Category::Calllog, CodeCalllog);
        if (newCategories) {
            task(Category::MMS, CodeMessages);
            if (showNotes)
                task(Category::MirelNotes, CodeNotes);
        }
        task(Category::Message, CodeMessages);
        if (bookmarks)
            task(Category::BookmarkVeldra5, CodeBookmarks);
        if (newCategories)
            task(Category::AppSetting, CodeAppSetting);
    }
    syncOperationEnd(operation.isCancelled());
}

bool BARManager::doTaskBySyncPhone(BARCategory category, bool isBackup, const QString& restoreUUID,
                                   bool isOverWrite, const OBLOperation& operation)
{
    if (operation.isCancelled())
        return false;
    std::shared_ptr<BaseSyncPhone> phone;
    std::shared_ptr<BaseSyncMac> mac;
    std::shared_ptr<DCDevice> device;
    {
        const std::scoped_lock lock(m_lock);
        phone = m_phones[slot(category)];
        mac = m_macs[slot(category)];
        device = m_jobDevice;
    }
    if (!phone || !mac) {
        // A category this build does not have, or a job already ended.
        if (m_isDoing && m_leftTaskCount > 0)
            --m_leftTaskCount;
        return false;
    }
    SyncOperation transfer(phone, mac, isBackup, device, isOverWrite);
    transfer.setDelegate(this);
    mac->setIsBackup(isBackup);
    mac->setRestoreUUID(restoreUUID);
    phone->setIsBackup(isBackup);
    phone->setRestoreUUID(restoreUUID);
    const bool result = transfer.mainFunction(operation);
    if (transfer.failed()) {
        const std::scoped_lock lock(m_lock);
        m_failed[slot(category)] = true;
    }
    if (m_leftTaskCount > 0)
        --m_leftTaskCount;
    return result;
}

void BARManager::doTaskForSyncFile(bool isBackup, const QString& restoreUUID, bool isOverWrite,
                                   bool isOldBackupVeldra6Up, const OBLOperation& operation)
{
    if (operation.isCancelled())
        return;
    std::shared_ptr<DCDevice> phone;
    {
        const std::scoped_lock lock(m_lock);
        phone = m_jobDevice;
    }
    if (!phone) {
        if (m_leftTaskCount > 0)
            --m_leftTaskCount;
        return;
    }
    auto fileOperation = makeSyncFileOperation(phone, isBackup, restoreUUID, isOverWrite, isOldBackupVeldra6Up);
    {
        const std::scoped_lock lock(m_lock);
        m_currFileOperation = fileOperation;
    }
    const _BREFileReport report = *fileOperation->mainFunction(operation);
    {
        const std::scoped_lock lock(m_lock);
        m_currFileOperation.reset();
    }
    if (m_leftTaskCount > 0)
        --m_leftTaskCount;

    const std::scoped_lock lock(m_lock);
    if (report.allPhotoNum + report.allVideoNum != 0)
        m_whatDoneArray.append(CodePhotosAndVideos);
    if (report.allMusicNum != 0)
        m_whatDoneArray.append(CodeMusic);
    if (report.allDocNum != 0)
        m_whatDoneArray.append(CodeDocuments);
}

// ---- the queued form ------------------------------------------------------

void BARManager::backup()
{
    backupOrRestore(true, QString(), false);
}

void BARManager::restore(const QString& restoreUUID, bool overWrite)
{
    backupOrRestore(false, restoreUUID, overWrite);
}

void BARManager::backupOrRestore(bool isBackup, const QString& restoreUUID, bool isOverWrite)
{
    BackupFacts facts;
    if (!isBackup) {
        facts = checkBackup(restoreUUID);
        if (facts.refused) {
            refuse();
            return;
        }
    }
    const std::shared_ptr<DCDevice> phone = device();
    if (!prepareJob(isBackup, phone))
        return;
    initObjectsBySelected(phone, isBackup);
    m_isCancel = false;
    m_taskCount = 0;

    const std::optional<double> phoneVersion = versionNumber(phone->deviceVeldraVersion());
    const bool p55 = phoneVersion && *phoneVersion >= 5.5;
    const bool k = !isBackup && facts.k55;
    const bool newCategories = p55 && (isBackup || k);

    QList<Category> categories{Category::ContactGroup, Category::Contact, Category::BlockedNumber};
    if (isBackup || !k || !p55)
        categories.append({Category::Calendar, Category::Wallpaper});
    categories.append({Category::Message, Category::Calllog});
    if (newCategories)
        categories.append({Category::MMS, Category::MirelNotes, Category::AppSetting});
    if (m_isSupportBookmark)
        categories.append(Category::BookmarkVeldra5);

    // Counted and started before the first task can run, so that the folders
    // are cleared before a task writes and the end waits for the last task.
    m_taskCount = quint64(categories.size()) + (m_needFile ? 1 : 0);
    m_leftTaskCount = m_taskCount.load();
    if (m_taskCount != 0)
        start(isBackup);
    for (Category category : std::as_const(categories))
        addTaskBySyncPhone(category, isBackup, restoreUUID, isOverWrite);
    if (m_needFile)
        addTaskForSyncFile(isBackup, restoreUUID, isOverWrite);
}

void BARManager::addTaskBySyncPhone(BARCategory category, bool isBackup, const QString& restoreUUID,
                                    bool isOverWrite)
{
    // The block reads its own cancelled state, through a weak reference that
    // is filled once the operation exists.
    auto self = std::make_shared<std::weak_ptr<OBLOperation>>();
    auto queued = std::make_shared<OBLOperation>([this, self, category, isBackup, restoreUUID, isOverWrite] {
        const std::shared_ptr<OBLOperation> running = self->lock();
        if (!running)
            return;
        doTaskBySyncPhone(category, isBackup, restoreUUID, isOverWrite, *running);
        syncOperationEnd(running->isCancelled());
    });
    *self = queued;
    std::shared_ptr<OBLOperationQueue> queue;
    {
        const std::scoped_lock lock(m_lock);
        queue = m_queue;
    }
    queue->addOperation(queued);
}

void BARManager::addTaskForSyncFile(bool isBackup, const QString& restoreUUID, bool isOverWrite)
{
    std::shared_ptr<OBLOperationQueue> queue;
    std::shared_ptr<DCDevice> phone;
    {
        const std::scoped_lock lock(m_lock);
        queue = m_queue;
        phone = m_jobDevice;
    }
    std::shared_ptr<SyncFileOperation> fileOperation;
    if (phone)
        fileOperation = makeSyncFileOperation(phone, isBackup, restoreUUID, isOverWrite, std::nullopt);
    queue->addOperation([this, fileOperation] {
        if (fileOperation)
            fileOperation->mainFunction(*fileOperation);
        if (m_leftTaskCount > 0)
            --m_leftTaskCount;
        syncOperationEnd(fileOperation && fileOperation->isCancel());
    });
}

std::shared_ptr<SyncFileOperation> BARManager::makeSyncFileOperation(const std::shared_ptr<DCDevice>& phone,
                                                                    bool isBackup, const QString& restoreUUID,
                                                                    bool isOverWrite,
                                                                    std::optional<bool> isOldBackupVeldra6Up)
{
    const std::optional<double> phoneVersion = versionNumber(phone->deviceVeldraVersion());
    const bool galleryData = !phone->deviceIsRuv() && phoneVersion && *phoneVersion >= 5.5;
    QVariantList params{0, SyncDirectory::syncDirectory(), isOverWrite,
                        m_records.passwordProtected(phone->deviceUUID()), galleryData ? 5U : 1U};
    if (isOldBackupVeldra6Up)
        params.append(*isOldBackupVeldra6Up);
    auto fileOperation = std::make_shared<SyncFileOperation>(isBackup ? phone->deviceUUID() : restoreUUID, phone,
                                                             isBackup, params);
    fileOperation->setDelegate(this);
    return fileOperation;
}

void BARManager::cancel()
{
    std::shared_ptr<OBLOperation> current;
    std::shared_ptr<SyncFileOperation> file;
    {
        const std::scoped_lock lock(m_lock);
        current = m_currOperation;
        file = m_currFileOperation;
    }
    if (current)
        current->cancel();
    if (file)
        file->cancel();
}

bool BARManager::isWorking() const
{
    const std::scoped_lock lock(m_lock);
    return m_queue && m_leftTaskCount != 0;
}

// ---- SyncOperationDelegate ------------------------------------------------

bool BARManager::answers(Method) const
{
    return true;
}

void BARManager::syncOperationProgress(qint32 progress)
{
    seam("progress");
    const quint64 tasks = m_taskCount;
    if (tasks == 0 || !m_continueWithError)
        return;
    const double done = double(tasks - m_leftTaskCount) * 100.0 + double(std::min<qint32>(progress, 100));
    const quint64 overall = std::min<quint64>(quint64(std::max(0.0, done / double(tasks))), 100);
    if (overall <= m_progressNumer)
        return;
    m_progressNumer = overall;
    const std::shared_ptr<DCDevice> phone = device();
    if (phone && phone->available()) {
        post([overall](BARManagerDelegate& delegate) {
            if (delegate.answers(BARManagerDelegate::Method::BackupAndRetoreProgress))
                delegate.backupAndRetoreProgress(qint32(overall));
        });
    }
}

void BARManager::syncOperationEnd(bool cancelled)
{
    if (!m_isDoing)
        return;
    m_isCancel = cancelled;
    if (!cancelled && m_leftTaskCount != 0)
        return;
    // Every caller runs on the job's thread (or the queue's one worker), so
    // the end is processed once: whoever comes later finds isDoing false.
    const std::shared_ptr<DCDevice> phone = device();
    if (m_isBackup)
        finishBackup(!m_isCancel);
    if (!m_isCancel && phone) {
        const QString key = QStringLiteral("%1_%2").arg(phone->deviceUUID(), QStringLiteral("InstanceID"));
        const QString value = instanceID();
        if (!value.isEmpty() && BackupDefaults::objectForKey(key).toString() != value)
            BackupDefaults::setObject(key, value);
    }
    m_isDoing = false;
    clearData();
    const bool isCancel = m_isCancel;
    const bool fullDisk = m_needFile && !m_continueWithError;
    const QList<qint32> result = whatDoneArray();
    post([isCancel, fullDisk, result](BARManagerDelegate& delegate) {
        if (delegate.answers(BARManagerDelegate::Method::BackupAndRetoreEnd))
            delegate.backupAndRetoreEnd(isCancel, fullDisk, result);
    });
}

void BARManager::syncOperationReport(const QVariant&) {}

bool BARManager::isContinuedWithError(const QVariant& item, qint64 error, const QString& discription)
{
    m_continueWithError = true;
    bool answer = true;
    OBLMainThread::sync([&] {
        BARManagerDelegate* delegate = m_delegate.load();
        if (delegate && delegate->answers(BARManagerDelegate::Method::BackupAndRetoreIsContinuedWithError))
            answer = delegate->backupAndRetoreIsContinuedWithError(item, error, discription);
    });
    m_continueWithError = answer;
    if (!answer)
        m_isCancel = true;
    return answer;
}

// ---- phone questions ------------------------------------------------------

QString BARManager::instanceID()
{
    std::shared_ptr<DeviceIO> contactIO = io(BARIOKind::Contact);
    if (!contactIO) {
        const std::shared_ptr<DCDevice> phone = device();
        if (!phone)
            return {};
        contactIO = makeIO(BARIOKind::Contact, phone);
    }
    return contactIO ? contactIO->instanceID() : QString();
}

bool BARManager::canAutoBackup()
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone)
        return true;
    const QString current = instanceID();
    const std::optional<QList<DeviceInfo>> backups = getRestoreList();
    bool found = false;
    for (const DeviceInfo& record : backups.value_or(QList<DeviceInfo>())) {
        if (record.deviceUUID() == phone->deviceUUID()) {
            found = true;
            break;
        }
    }
    if (!found)
        return true;
    const QVariant stored = BackupDefaults::objectForKey(QStringLiteral("%1_InstanceID").arg(phone->deviceUUID()));
    return !stored.isValid() || stored.toString() == current;
}

bool BARManager::isBrowserAppExistAndSupportBookmark(const std::shared_ptr<DCDevice>& device)
{
    const std::scoped_lock lock(m_bookmarkLock);
    const double androidVersion = device ? device->dicBaseInfo().value(QStringLiteral("AndroidVersion")).toDouble() : 0;
    if (androidVersion >= 6) {
        m_isSupportBookmark = false;
        return false;
    }
    const bool exists = isBrowserAppExist(device);
    m_isSupportBookmark = exists;
    return exists;
}

bool BARManager::isBrowserAppExist(const std::shared_ptr<DCDevice>& device)
{
    if (!device || !m_table.installedPackageNames)
        return false;
    for (const QString& packageName : m_table.installedPackageNames(device)) {
        PCLogControl::outputLog("info.packageName: %s", qPrintable(packageName));
        if (packageName == kBookmarkBrowser)
            return true;
    }
    return false;
}

bool BARManager::isSupportBookmark() const
{
    const std::scoped_lock lock(m_bookmarkLock);
    return m_isSupportBookmark;
}

bool BARManager::isCheckShowPenlo()
{
    const std::shared_ptr<DCDevice> phone = device();
    if (!phone || !m_table.isMirelBRServiceAvailable)
        return false;
    std::shared_ptr<DeviceIO> notesIO = io(BARIOKind::MirelNotes);
    if (!notesIO)
        notesIO = makeIO(BARIOKind::MirelNotes, phone);
    return notesIO && m_table.isMirelBRServiceAvailable(*notesIO) == QLatin1String("true");
}
