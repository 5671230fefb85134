#pragma once
// The single entry through which the desktop backs a phone up into its
// folder under the backup root and restores a backup onto a phone.
//
// A job runs synchronously on the caller's worker thread (never the main
// thread: the file-error question waits for the main thread). For each job
// the manager builds the IOs and store pairs from its category table, runs
// the file task and then one category transfer after the other, folds their
// progress into one figure, and completes or abandons the backup. The
// completion is journalled in the phone's folder before any swap, so that a
// job killed half-way is finished by the next job, listing or restore of
// that phone: the previous backup stays whole, a first one is never listed
// half-made.
//
// Notices reach the delegate on the main thread.
#include "BARCategoryTable.h"
#include "BARRecords.h"
#include "SyncOperationDelegate.h"

#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class BARManagerDelegate;
class BaseSyncMac;
class BaseSyncPhone;
class DCDevice;
class DeviceIO;
class OBLOperation;
class OBLOperationQueue;
class PCDevice;
class SyncFileOperation;

class BARManager : public SyncOperationDelegate
{
public:
    // Category codes of whatDoneArray.
    enum Code : qint32 {
        CodeContacts = 0,
        CodeCalendar = 1,
        CodeMessages = 2,
        CodeMusic = 3,
        CodePhotosAndVideos = 4,
        CodeWallpaper = 5,
        CodeBookmarks = 6,
        CodeCalllog = 7,
        CodeDocuments = 8,
        CodeNotes = 9,
        CodeAppSetting = 10,
    };

    // The process-wide instance (OBLSingleton: tests reset it).
    static std::shared_ptr<BARManager> sharedBARManager();

    BARManager();
    ~BARManager() override;
    BARManager(const BARManager&) = delete;
    BARManager& operator=(const BARManager&) = delete;

    std::shared_ptr<DCDevice> device() const;
    void setDevice(std::shared_ptr<DCDevice> device);
    BARManagerDelegate* delegate() const { return m_delegate; }
    void setDelegate(BARManagerDelegate* delegate) { m_delegate = delegate; }
    const BARRecords& records() const { return m_records; }
    bool needFile() const { return m_needFile; }
    void setNeedFile(bool needFile) { m_needFile = needFile; }

    // The categories this manager builds; defaults() unless a test replaces it.
    void setCategoryTable(BARCategoryTable table);

    // Synchronous jobs; false when the operation is already cancelled.
    bool doBackupOp(const OBLOperation& operation);
    bool doRestoreOp(const OBLOperation& operation, const QString& restoreUUID, bool isOverWrite);
    void backupOrRestoreOp(bool isBackup, const QString& restoreUUID, bool isOverWrite, const OBLOperation& operation);

    // The queued form: the tasks run one after another on the manager's
    // serial queue.
    void backup();
    void restore(const QString& restoreUUID, bool overWrite);
    void backupOrRestore(bool isBackup, const QString& restoreUUID, bool isOverWrite);

    // Cancels the running file operation.
    void cancel();
    bool isWorking() const;
    bool isDoing() const { return m_isDoing; }
    bool isCancel() const { return m_isCancel; }
    quint64 taskCount() const { return m_taskCount; }
    quint64 leftTaskCount() const { return m_leftTaskCount; }
    QList<qint32> whatDoneArray() const;
    // The codes of the categories the last job could not do (listed, but
    // nothing of them read or written); valid until the next job starts.
    QList<qint32> whatFailedArray() const;

    // Whether the phone still has the instance ID of its last completed job.
    bool canAutoBackup();
    QString instanceID();

    bool isBrowserAppExistAndSupportBookmark(const std::shared_ptr<DCDevice>& device);
    bool isBrowserAppExist(const std::shared_ptr<DCDevice>& device);
    bool isSupportBookmark() const;
    bool isCheckShowPenlo();
    bool isASyncDoing() const { return false; }

    // Record keeping (the list of backups, the device record, the password
    // settings), answered by BARRecords.
    static std::optional<QList<DeviceInfo>> getRestoreList();
    static void removeBackupFiles(const QString& uuid);
    static QString getLastBackupTime(const std::shared_ptr<PCDevice>& device);
    static QString getCryptKeyByUUID(const QString& uuid);
    void setPassword(const QString& password, const QString& uuid);
    void needPasswordProtected(bool flag, const QString& uuid);
    // Whether a typed password opens the backup of that UUID (BARRecords).
    bool checkPassword(const QString& typed, const QString& uuid);
    bool saveDeviceInfo();

    // The objects of the running job (none between jobs).
    std::shared_ptr<DeviceIO> io(BARIOKind kind) const;
    std::shared_ptr<BaseSyncPhone> phoneStore(BARCategory category) const;
    std::shared_ptr<BaseSyncMac> macStore(BARCategory category) const;

    // SyncOperationDelegate
    bool answers(Method method) const override;
    void syncOperationProgress(qint32 progress) override;
    void syncOperationEnd(bool cancelled) override;
    void syncOperationReport(const QVariant& report) override;
    bool isContinuedWithError(const QVariant& item, qint64 error, const QString& discription) override;

    // Test seam: called on the job thread at named steps ("progress",
    // "journal", "swap", "record"), so that a test can stop the process there.
    static void setTestSeam(std::function<void(const char* step)> seam);

private:
    // What a restore learns from the backup's record before anything starts.
    struct BackupFacts
    {
        bool refused = false;
        bool k55 = false; // the backup's phone-UI version is at least 5.5
        bool v6 = false;  // ... at least 6
    };

    BackupFacts checkBackup(const QString& restoreUUID);
    void refuse();
    bool prepareJob(bool isBackup, const std::shared_ptr<DCDevice>& device);
    void initObjectsBySelected(const std::shared_ptr<DCDevice>& device, bool isBackup);
    void clearData();
    void start(bool isBackup);
    void startBackup();
    void finishBackup(bool completed);
    bool doTaskBySyncPhone(BARCategory category, bool isBackup, const QString& restoreUUID, bool isOverWrite,
                           const OBLOperation& operation);
    void doTaskForSyncFile(bool isBackup, const QString& restoreUUID, bool isOverWrite, bool isOldBackupVeldra6Up,
                           const OBLOperation& operation);
    void addTaskBySyncPhone(BARCategory category, bool isBackup, const QString& restoreUUID, bool isOverWrite);
    void addTaskForSyncFile(bool isBackup, const QString& restoreUUID, bool isOverWrite);
    // Makes the file operation of a job for the phone (its sixth option only
    // in the synchronous form).
    std::shared_ptr<SyncFileOperation> makeSyncFileOperation(const std::shared_ptr<DCDevice>& phone, bool isBackup,
                                                             const QString& restoreUUID, bool isOverWrite,
                                                             std::optional<bool> isOldBackupVeldra6Up);
    QList<BARCategory> backupFolderCategories() const;
    std::shared_ptr<DeviceIO> makeIO(BARIOKind kind, const std::shared_ptr<DCDevice>& device) const;
    void post(std::function<void(BARManagerDelegate&)> notice) const;
    static void seam(const char* step);

    mutable std::mutex m_lock; // the job's objects, the table, the device, the codes
    mutable std::mutex m_bookmarkLock;
    BARCategoryTable m_table;
    std::shared_ptr<DCDevice> m_device;
    std::atomic<BARManagerDelegate*> m_delegate{nullptr};
    std::shared_ptr<OBLOperationQueue> m_queue;
    std::shared_ptr<OBLOperation> m_currOperation;
    // The file operation while it runs (its cancel also stops its worker).
    std::shared_ptr<SyncFileOperation> m_currFileOperation;
    std::array<std::shared_ptr<DeviceIO>, BARIOKindCount> m_ios;
    std::array<std::shared_ptr<BaseSyncPhone>, BARCategoryCount> m_phones;
    std::array<std::shared_ptr<BaseSyncMac>, BARCategoryCount> m_macs;
    std::array<bool, BARCategoryCount> m_failed{};
    std::shared_ptr<DCDevice> m_jobDevice;
    QList<qint32> m_whatDoneArray;
    QList<qint32> m_whatFailedArray;
    BARRecords m_records;
    std::atomic<quint64> m_taskCount{0};
    std::atomic<quint64> m_leftTaskCount{0};
    std::atomic<quint64> m_progressNumer{0};
    std::atomic<bool> m_needFile{false};
    std::atomic<bool> m_continueWithError{true};
    std::atomic<bool> m_isSupportBookmark{false};
    std::atomic<bool> m_isBackup{false};
    std::atomic<bool> m_isDoing{false};
    std::atomic<bool> m_isCancel{false};
};
