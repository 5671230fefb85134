#pragma once
// The sync engine of one connected phone: the full synchronisation of every
// switched-on category, its PIM categories, the two-way playlist pass, the
// transfer callbacks that put phone files into the library, documents,
// sends, backups and restores. The phone's wrapper owns it for the phone's
// whole life and is its delegate.
//
// Threads: the full synchronisation's body and steps run on the application
// task queue's worker inside a SyncOp; the device framework's callbacks
// arrive on that worker; the send and playlist-only threads and the end
// notification's thread are owned here and joined when the engine goes.
// Everything that touches the phone's rows or windows hops to the main
// thread.
#include "PCDeviceOperationDelegate.h"
#include "PCSyncedMedia.h"

#include "AlbumDeletingDelegate.h"
#include "BARManagerDelegate.h"
#include "DeviceDelegates.h"
#include "DeviceMediaImportDelegate.h"
#include "DeviceMediaSyncDelegate.h"
#include "DevicePlaylistSyncDelegate.h"
#include "IPimora.h"
#include "MapStatusUpdatedDelegate.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The error domain of a PIM category that failed; the code is the bundle's
// status.
inline const QString PCPIMSyncErrorDomain = QStringLiteral("PCPIMSyncDomain");

class PCDeviceContents;
class PCDeviceMediaData;
class PCDeviceSyncDatabase;
class PCSyncDevice;
class PCSyncDeviceRecord;
class SyncOp;
class VaultraOp;
namespace PCDeviceImport {
class ImportRecorder;
class RunLookups;
}

// Told when a backup or restore of the phone ends.
class PCDeviceOperationBackupDelegate
{
public:
    virtual ~PCDeviceOperationBackupDelegate() = default;
    virtual void backupFinished() = 0;
    virtual void backupFailed() = 0;
};

// A stop request against the end of a run, or one send batch at a time.
struct PCConditionLock
{
    std::mutex mutex;
    std::condition_variable condition;
};

class PCDeviceOperation : public std::enable_shared_from_this<PCDeviceOperation>,
                          public DeviceMediaImportDelegate,
                          public DeviceMediaSyncDelegate,
                          public AlbumDeletingDelegate,
                          public DevicePlaylistSyncDelegate,
                          public DevicePlaylistImportDelegate,
                          public MapStatusUpdatedDelegate,
                          public PimoraDelegate,
                          public BARManagerDelegate
{
public:
    using PCSyncDeviceRecordPtr = std::shared_ptr<PCSyncDeviceRecord>;
    using PCDeviceMediaDataPtr = std::shared_ptr<PCDeviceMediaData>;

    // initWithSyncDevice: the phone is not owned (it owns this engine).
    explicit PCDeviceOperation(PCSyncDevice* syncDevice);
    ~PCDeviceOperation() override;
    PCDeviceOperation(const PCDeviceOperation&) = delete;
    PCDeviceOperation& operator=(const PCDeviceOperation&) = delete;

    // ---- the class as a whole ------------------------------------------
    PCSyncDevice* syncDevice() const { return m_syncDevice; }
    bool isSyncing() const { return m_isSyncing.load(); }
    void setIsSyncing(bool value) { m_isSyncing.store(value); }
    bool stopSyncing() const { return m_stopSyncing.load(); }
    void setStopSyncing(bool value) { m_stopSyncing.store(value); }
    PCConditionLock& syncConditionLock() { return m_syncConditionLock; }
    PCConditionLock& sendConditionLock() { return m_sendConditionLock; }
    QString importGalleryPath() const;
    void setImportGalleryPath(const QString& path);
    QString importMusicPath() const;
    void setImportMusicPath(const QString& path);
    // Not owned; the phone clears it before it lets the engine go.
    PCDeviceOperationDelegate* delegate() const { return m_delegate.load(); }
    void setDelegate(PCDeviceOperationDelegate* delegate) { m_delegate.store(delegate); }
    PCDeviceOperationBackupDelegate* delegate2() const { return m_delegate2.load(); }
    void setDelegate2(PCDeviceOperationBackupDelegate* delegate) { m_delegate2.store(delegate); }
    std::shared_ptr<PCDeviceSyncDatabase> deviceSyncDatabase() const;
    void setDeviceSyncDatabase(std::shared_ptr<PCDeviceSyncDatabase> database);
    std::shared_ptr<PCDeviceContents> deviceContents() const;
    void setDeviceContents(std::shared_ptr<PCDeviceContents> contents);
    const PCSyncedMediaPtr& syncedMedia() const { return m_syncedMedia; }
    QStringList importedPlaylist() const;
    // The two halves of the shown progress, percent.
    qint64 deviceMediaSyncProgress() const { return m_deviceMediaSyncProgress.load(); }
    qint64 devicePIMSyncProgress() const { return m_devicePIMSyncProgress.load(); }
    qint64 mediaProgress() const { return deviceMediaSyncProgress(); }
    qint64 pimProgress() const { return devicePIMSyncProgress(); }
    qint64 deviceSyncedItems() const { return m_deviceSyncedItems.load(); }
    bool isImporting() const { return m_isImporting.load(); }
    // Set by the steps that created or changed a library album or playlist.
    bool isAlbumUpdated() const { return m_isAlbumUpdated.load(); }
    void setIsAlbumUpdated(bool value) { m_isAlbumUpdated.store(value); }
    bool isPlaylistUpdated() const { return m_isPlaylistUpdated.load(); }
    void setIsPlaylistUpdated(bool value) { m_isPlaylistUpdated.store(value); }
    bool isVaultraWorking() const { return m_isVaultraWorking.load(); }
    bool syncingCalender() const { return m_syncingCalender.load(); }
    bool syncingContact() const { return m_syncingContact.load(); }
    std::shared_ptr<SyncOp> syncOp() const;

    // The PIM interface the steps drive: the one injected here, else the
    // Pimora bundle's (none until the bundle exists).
    std::shared_ptr<IPimora> pimInterface() const;
    void setPimInterface(std::shared_ptr<IPimora> pim);

    // ---- full synchronisation -------------------------------------------
    // Main thread; always YES.
    bool syncDevice();
    // The body, on the SyncOp's thread.
    virtual void syncDeviceThread(SyncOp& task);
    void syncDeviceGalleryStep(const PCDeviceMediaDataPtr& row, const PCSyncDeviceRecordPtr& record);
    void syncDeviceMusicStep(const PCDeviceMediaDataPtr& row, const PCSyncDeviceRecordPtr& record);
    void syncDeviceDocumentStep(const PCDeviceMediaDataPtr& row, const PCSyncDeviceRecordPtr& record);
    void syncDevicePIMStep(const PCDeviceMediaDataPtr& row, const PCSyncDeviceRecordPtr& record);
    // Main thread: the end of a full synchronisation.
    void syncFinished(const PCSyncDeviceRecordPtr& record);
    void syncFinishMappool(const PCSyncedMediaPtr& synced);
    void notifyPhoneViewUI();
    void notifySyncFinished();
    void syncProgress();
    void deviceMediaDataWillSyncing(const PCDeviceMediaDataPtr& row);
    void deviceMediaDataDidSynced(const PCDeviceMediaDataPtr& row);
    // Any thread.
    void stopSync();
    void stopSyncThread();
    bool syncTest();
    void storageNoSpaceMessageBox();
    void refreshDeviceDesc(PCSyncDevice& phone);
    void createGallerySyncPath();
    void createMusicSyncPath();
    bool isiPhoneTransferSyncON(const PCDeviceMediaData& row) const;
    // The PIM cache folder, made when missing.
    static QString devicePIMCacheDirectory();

    // ---- backup and restore ----------------------------------------------
    void backup();
    void restore(const QString& backupUUID, bool overWrite);
    void showBARChangePasswordType(qint32 type);
    // While the older window's toolbar lives it shows the progress and the
    // end messages of backups and restores itself: the engine then only
    // posts its start, progress and end notifications.
    static void setBackupMessagesShownElsewhere(bool elsewhere);
    static bool backupMessagesShownElsewhere();
    qint32 barType() const { return m_barType.load(); }
    qint32 backUpType() const { return m_backUpType.load(); }
    std::shared_ptr<VaultraOp> vaultraOp() const;
    // Main thread, from the engine.
    bool answers(BARManagerDelegate::Method method) const override;
    void backupAndRetoreStart(bool backup) override;
    void backupAndRetoreProgress(qint32 progress) override;
    bool backupAndRetoreIsContinuedWithError(const QVariant& item, qint64 error, const QString& discription) override;
    void backupAndRetoreEnd(bool cancelled, bool isFullDisk, const QList<qint32>& result) override;
    // The end handler's failure path.
    void backupAndRetoreFailed(bool isFullDisk);
    // Posts one of the backup notifications with the run's dictionary.
    void postBackupNotification(const char* name, qint32 progress) const;
    // The engine's refusal of a restore, which follows its start report and
    // is the run's only end: handled as a failed run, so that the run stops
    // working and its bar goes.
    void backupAndRetoreFailed() override;

    // ---- the PIM bundle's questions (its thread) --------------------------
    bool needDelMore(const QVariant& value) override;
    void isDoingASync(bool contacts) override;
    void updateProcess(const QVariant&, const QVariant&) override {}
    // Kept for the box at the run's end.
    void itemsNotRead(int module, const QStringList& names) override;
    // Main thread.
    void needDelMoreMessageBox(const QVariant& value);
    void isDoingASyncMessageBox();
    // Names the files the run's PIM categories could not read, and left.
    void notReadMessageBox();
    // The last synchronisation date under the syncing phone's key
    // (lastSyncDateKey); an empty date stores the no-history text.
    void setLastSyncDate(const std::optional<QDateTime>& date);
    // The one user-defaults key of a phone's last synchronisation date: its
    // device UUID followed by "kLastSyncDate". The sync writes it and every
    // summary reads it; the firmware registry's serial is another name.
    static QString lastSyncDateKey(const QString& deviceUUID);

    // ---- playlists --------------------------------------------------------
    // Main thread: a playlist-only synchronisation on a thread of its own.
    void syncPlaylist(const QStringList& playlistIDs);
    void syncDevicePlaylistThread(const QStringList& playlistIDs);
    void syncPlaylistFinished(const PCSyncDeviceRecordPtr& record);
    // The two-way pass; NO when the phone became unavailable.
    bool syncDevicePlaylist_2(const QStringList& selected, const PCSyncDeviceRecordPtr& record, qint32 syncOption);
    bool syncDevicePlaylist(const QStringList& playlistIDs, const PCSyncDeviceRecordPtr& record, qint32 syncOption);
    bool deleteDevicePlaylist(const QStringList& playlistIDs, const PCSyncDeviceRecordPtr& record);
    // The one-way reconciliation from the phone's playlists.
    bool syncDevicePlaylist(const PCSyncDeviceRecordPtr& record);
    std::optional<QString> localPlaylistID(const QString& playlistID, const QString& devicePlaylistName);
    void removePlaylist();

    bool answers(DevicePlaylistSyncDelegate::Method method) const override;
    void playlistSyncingDidStart(const PCPlaylistPtr& playlist, int syncOperation, const QVariant& userData) override;
    bool syncing(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, qint64 current, qint64 total,
                 int syncOperation, const QVariant& userData) override;
    void synced(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, qint64 current, qint64 total,
                const OBLError& error, int syncOperation, const QVariant& userData) override;
    void playlistSyncingFinished(const PCPlaylistPtr& playlist, qint64 storageSizeDelta, int syncOperation,
                                 const OBLError& error, const QVariant& userData) override;

    void playlistImportingDidStart(const DevicePlaylistPtr& playlist, const QVariant& userData) override;
    bool importing(const PCDeviceMusicPtr& song, const DevicePlaylistPtr& from, int current, int total,
                   const QVariant& userData) override;
    void imported(const PCDeviceMusicPtr& song, const DevicePlaylistPtr& from, int current, int total,
                  const OBLError& error, const QVariant& userData) override;
    void playlistImportingFinished(const DevicePlaylistPtr& playlist, const OBLError& error,
                                   const QVariant& userData) override;

    // Both answer YES and do nothing else.
    bool answers(MapStatusUpdatedDelegate::Method method) const override;
    bool deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>& playlists) override;
    bool deviceMapMediaUpdated(const QVariant& media);

    // ---- media send, import and transfer callbacks ------------------------
    // Main thread: sends on a thread of its own.
    void sendToDevice(const QList<PCDeviceMediaPtr>& media);
    void sendDeviceThread(const QList<PCDeviceMediaPtr>& media);
    void sendFinished();
    void sendFailed(const std::optional<OBLError>& error);
    bool importDeviceGallery(const PCSyncDeviceRecordPtr& record);
    bool importDeviceMusic(const PCSyncDeviceRecordPtr& record);
    void generateImportingPath(const PCDeviceMediaPtr& media, int mediaType);

    bool answers(DeviceMediaImportDelegate::Method method) const override;
    void mediaImportingDidStart(const PCDevicePtr& device, const QVariant& userData) override;
    bool importing(const PCDeviceMediaPtr& media, qint64 current, qint64 total, const QVariant& userData) override;
    void imported(const PCDeviceMediaPtr& media, qint64 current, qint64 total, const OBLError& error,
                  const QVariant& userData) override;
    void mediaImportingFinished(const OBLError& error, const QVariant& userData) override;
    std::optional<QList<PCDeviceMediaPtr>> getDeviceContents(int mediaType) override;

    void mediaSyncingDidStart(const PCDevicePtr& device, const QVariant& userData) override;
    bool syncing(const PCDeviceMediaPtr& media, qint64 current, qint64 total, const QVariant& userData) override;
    void synced(const PCDeviceMediaPtr& media, qint64 current, qint64 total, const OBLError& error,
                const QVariant& userData) override;
    bool syncing2(const PCDeviceMediaPtr& media, PCMediaSyncOperationPtr* operation,
                  const QVariant& userData) override;
    void synced2(const PCDeviceMediaPtr& media, const PCMediaSyncOperationPtr& operation, const OBLError& error,
                 const QVariant& userData) override;
    void mediaSyncingFinished(const OBLError& error, qint64 storageSizeDelta, const QVariant& userData) override;
    using DevicePlaylistSyncDelegate::synced2;
    using DevicePlaylistSyncDelegate::syncing2;

    void albumDeletingDidStart(const QString& album, const QVariant& userData) override;
    bool deleting(const QString& devicePath, const QString& from, qint64 current, qint64 total,
                  const QVariant& userData) override;
    void deleted(const QString& devicePath, const QString& from, qint64 current, qint64 total, const OBLError& error,
                 const QVariant& userData) override;
    void albumDeletingFinished(const QString& album, const OBLError& error, const QVariant& userData) override;

    // ---- documents and iPhoto records ---------------------------------------
    bool syncDeviceDocuments(const PCSyncDeviceRecordPtr& record);
    void insertLocalIPhotolocalFilePath(const QString& localFilePath, const QDateTime& localModificationDate,
                                        const QString& deviceFilePath,
                                        const QDateTime& deviceModificationDate) override;
    // The path is bound, never pasted into statement text.
    double selectLocalIPhoto(const QString& localFilePath) override;
    std::optional<QStringList> selectPathLocalIPhoto(const QString& localFilePath);
    void deleteLocalIPhoto(const QString& localFilePath);
    static QString iPhotoMasterPath();
    static QString iPhotoPreviewsPath();

    // Item progress of one finished transfer item; capped at 100 unless
    // raiseOnly (the album-deletion callback raises but does not cap).
    void addSyncedItemProgress(bool cap = true);

protected:
    // Runs work on a thread owned by this engine and joined when it goes.
    void startOwnedThread(std::function<void()> work);

private:
    // The end of a run, always reached (the body's step 11).
    void finishSyncRun(const PCSyncDeviceRecordPtr& record, bool noSpaceDue, bool pimPrepared);
    // Clears isSyncing under the condition lock and signals.
    void endRunUnderLock();
    void pauseFor(double seconds) const;
    void clearRunState();
    void addImportedPlaylist(const QString& playlistID);
    void setDeviceMediaSyncProgress(qint64 value) { m_deviceMediaSyncProgress.store(value); }
    void setDevicePIMSyncProgress(qint64 value) { m_devicePIMSyncProgress.store(value); }
    void restoreOrBackup(bool isBackup, const QString& backupUUID, bool overWrite);
    // Runs the result sheet in place of the one last shown under its key;
    // the sheet's answer.
    int showResultWindow(const QList<qint32>& result, bool isBackup, const QString& deviceName,
                         const QList<qint32>& notDone = {});
    // Main-thread hops of the steps: a row marked as running (then a short
    // pause for the main thread to draw), and as done; a failed category
    // keeps its old date.
    void markRowSyncing(const PCDeviceMediaDataPtr& row);
    void markRowSynced(const PCDeviceMediaDataPtr& row, bool failed);
    // The PIM categories of the running synchronisation that failed, by name
    // with the bundle's status, in the order they ran.
    void addPIMFailure(const QString& category, int status);
    QList<std::pair<QString, int>> takePIMFailures();
    // The categories the run's PIM steps synchronised, in order.
    void addPIMSynced(const QString& category);
    QStringList takePIMSynced();
    QString currentDeviceModelName() const;

    PCSyncDevice* const m_syncDevice;
    std::atomic<bool> m_isSyncing{false};
    std::atomic<bool> m_stopSyncing{false};
    std::atomic<bool> m_isImporting{false};
    PCConditionLock m_syncConditionLock;
    PCConditionLock m_sendConditionLock;
    std::atomic<PCDeviceOperationDelegate*> m_delegate{nullptr};
    std::atomic<PCDeviceOperationBackupDelegate*> m_delegate2{nullptr};
    const PCSyncedMediaPtr m_syncedMedia = std::make_shared<PCSyncedMedia>();
    std::atomic<bool> m_isAlbumUpdated{false};
    std::atomic<bool> m_isPlaylistUpdated{false};
    std::atomic<qint64> m_deviceMediaSyncProgress{0};
    // The last value shown in this run: a category's share leaves the PIM
    // half a moment before it joins the media half, and the shown progress
    // must not fall meanwhile.
    std::atomic<qint64> m_lastShownProgress{0};
    std::atomic<qint64> m_devicePIMSyncProgress{0};
    std::atomic<qint64> m_deviceSyncedItems{0};
    std::atomic<bool> m_bNeedDelMore{false};
    std::atomic<bool> m_isVaultraWorking{false};
    std::atomic<qint32> m_barType{0};
    std::atomic<qint32> m_backUpType{0};
    std::atomic<bool> m_syncingCalender{false};
    std::atomic<bool> m_syncingContact{false};

    // Guards the texts, lists and objects below.
    mutable std::mutex m_lock;
    QString m_importGalleryPath;
    QString m_importMusicPath;
    QStringList m_importedPlaylist;
    std::shared_ptr<PCDeviceSyncDatabase> m_deviceSyncDatabase;
    std::shared_ptr<PCDeviceContents> m_deviceContents;
    std::shared_ptr<SyncOp> m_syncOp;
    std::shared_ptr<IPimora> m_pimInterface;
    std::shared_ptr<VaultraOp> m_vaultraop;
    QString m_restoreUUID;
    QHash<QString, QString> m_messageUUIDS;

    // The library work of imported files, overlapping the next copies; driven
    // by the importing thread alone.
    const std::shared_ptr<PCDeviceImport::ImportRecorder> m_importRecorder;
    // The sync database's rows as the running import found them; the
    // importing thread's own.
    const std::shared_ptr<PCDeviceImport::RunLookups> m_runLookups;
    // The import folder a run's last file was found to have; the importing
    // thread's own, forgotten at each run's start.
    QString m_importFolderSeen;

    std::mutex m_pimFailuresLock;
    QList<std::pair<QString, int>> m_pimFailures;
    // Under m_pimFailuresLock: the files the run's PIM categories could not read.
    QStringList m_pimNotRead;
    // Under m_pimFailuresLock.
    QStringList m_pimSynced;

    struct OwnedThread
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex m_threadsLock;
    std::vector<OwnedThread> m_threads;
};
