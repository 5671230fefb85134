#pragma once
// The Files browser's engine: one request at a time (delete, cut, copy on the
// phone, send to the computer, send to the phone) carried out by a FileOp on
// the task queue, with the connected phone's device object calling back
// through the delegate methods. The synchronous pass-throughs serve the file
// pages on the main thread. Only a phone that finished mounting is handed to
// it, so a phone that is merely detected or waiting never takes the mounted
// phone's place.
#include "FileOperationDelegate.h"
#include "FileProcessInfo.h"
#include "OBLMainThread.h"
#include "PCFileAttr.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <optional>
#include <mutex>

class FileOp;
class OBLError;
class OBLOperationQueue;
class PCDevice;
class PCSyncDevice;

class PCMTPFileManager : public FileOperationDelegate, public std::enable_shared_from_this<PCMTPFileManager>
{
public:
    // Operation codes of a request.
    enum FileOperation : int {
        FileOpNone = 0,
        FileOpDelete = 1,
        FileOpCut = 2,
        FileOpCopy = 3,
        FileOpSendToPC = 4,
        FileOpSendToDevice = 5,
    };
    // processItems answers.
    enum ProcessResult : int { ProcessAccepted = 0, ProcessNoList = -1, ProcessUnknownOp = -2, ProcessBusy = -3 };
    // Remembered conflict answers; bit 31 makes one apply to the rest of the request.
    static constexpr quint32 kConflictApplyToAll = 0x80000000u;
    enum ConflictAnswer : quint32 {
        FileSkip = 1,
        FileReplace = 2,
        FileKeepBoth = 4,
        FolderSkip = 8,
        FolderReplace = 16,
        FolderMerge = 32,
    };

    PCMTPFileManager();
    ~PCMTPFileManager() override;

    static std::shared_ptr<PCMTPFileManager> sharedPCMTPFileManager();

    // Main thread. Queues one request; the list is taken as it is now.
    int processItems(int fileOp, const std::optional<QList<FileProcessInfoPtr>>& files);

    // Kept for the device manager; the engine works on the device manager's
    // connected phone, whatever was handed here.
    std::shared_ptr<PCSyncDevice> syncDevice() const
    {
        const std::scoped_lock lock(m_lock);
        return m_syncDevice;
    }
    void setSyncDevice(std::shared_ptr<PCSyncDevice> phone)
    {
        const std::scoped_lock lock(m_lock);
        m_syncDevice = std::move(phone);
    }

    // 1 "internalStorage", 2 "externalStorage"; other values change nothing.
    void setLoadStorage(int storage);
    QString loadStorage() const;
    // The storage type for device calls; empty without a usable phone.
    QString getStorage() const;
    // The same for a load storage read earlier ("internalStorage",
    // "externalStorage" or empty), whatever the engine was told since.
    QString getStorage(const QString& chosen) const;

    virtual bool isRunning() const { return m_isRunning.load(); }
    void setIsRunning(bool running) { m_isRunning.store(running); }
    bool isCancel() const { return m_isCancel.load(); }

    // Cancels never wait for the worker, which may be waiting for the main
    // thread to answer a conflict.
    void stopProgress(const QVariant& = {});
    void cancelProcessing();
    // The FileOp's bar Stop: also asks the phone to stop its transfer.
    virtual void fileOpCancel();

    // Synchronous pass-throughs on the current storage.
    std::optional<QList<PCFileAttrPtr>> getItemsInFolder(const QString& path, OBLError* error);
    // Any thread: a listing on the load storage chosen when it was asked for.
    std::optional<QList<PCFileAttrPtr>> getItemsInFolder(const QString& path, const QString& chosenStorage,
                                                         OBLError* error);
    bool isItemExist(const QString& path, bool* isDir, OBLError* error);
    // As above, on the storage chosen when the check was asked for (a worker
    // runs it while the page may tell the engine of another storage).
    bool isItemExist(const QString& path, const QString& chosenStorage, bool* isDir, OBLError* error);
    PCFileAttrPtr createFolder(const QString& path, OBLError* error);
    bool renameItem(const QString& path, const QString& newName, bool isDir, OBLError* error);
    // Files (foldersCount false) or folders (true) below the folder, recursively.
    quint64 getItemsCountUnderFolder(const QString& path, bool foldersCount, bool isInDevice);
    // Bytes of the files below the folder, recursively.
    double getSizeCountUnderFolder(const QString& path, bool isInDevice);

    // The worker's pre-pass over a request: its bytes and files (one walk
    // per folder), and its top-level files and folders.
    struct RequestTally
    {
        double bytes = 0;
        quint64 files = 0;
        quint64 rootFiles = 0;
        quint64 rootFolders = 0;
        QSet<QString> destinationStorages;
    };
    RequestTally tallyRequest(const QList<FileProcessInfoPtr>& files) const;

    // Task side: main thread for the bar, the task's thread for the worker.
    // The bar's title counts the items of the request (up to two), which
    // walks the folders on the phone: on the engine's counting worker.
    static quint64 countForTitle(PCMTPFileManager& engine, int fileOp, const QList<FileProcessInfoPtr>& files);
    void startProgressBar(quint64 fileCount);
    void updateProgressBar();
    virtual void fileTaskThread(FileOp& task);

    // Delegate callbacks from the device object, on the worker's thread.
    bool answers(Method method) const override;
    bool fileProcessing(const FileProcessInfoPtr& info, int operation) override;
    bool fileProcessFinished(const FileProcessInfoPtr& info, int operation) override;
    bool wholeProcessFinished(const FileProcessInfoPtr& info, int operation) override;
    quint32 conflictProcess(const FileProcessInfoPtr& info, bool isRoot) override;
    bool deviceMapMediaUpdated(const QList<DeviceMapMediaPtr>& media) override;
    bool deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>& playlists) override;

    // posts the map's "notification" with its "object" on the default centre.
    void postNotification(const QVariantMap& notification);

    // Read by tests and the pages after a run.
    QList<FileProcessInfoPtr> wholeProcess() const;
    quint64 finishedFilesCount() const { return m_finishedFilesCount.load(); }
    quint64 processFilesCount() const { return m_processFilesCount.load(); }
    int fileOp() const { return m_fileOp; }
    // The library items found on the phone since the last run ended.
    QStringList updatedMediaIDs() const
    {
        const std::scoped_lock lock(m_lock);
        return m_updatedMediaIDs;
    }
    std::shared_ptr<FileOp> fileTaskOp() const;

protected:
    std::atomic<bool> m_isRunning{false};

private:
    void showMessageBox(const FileProcessInfoPtr& info, int kind);
    void copyFolderItem(PCDevice& device, const FileProcessInfoPtr& item, int fileOp, const QString& storageType);
    void removeArrivedSources(PCDevice& device, const FileProcessInfoPtr& item, const QString& destination);
    void clearOverwrittenSongs(PCDevice& device, const QStringList& overwritten);
    // A folder inside a copied folder answered Replace: its path and its
    // parent's sub-folders before its copy went beside it.
    struct NestedSwap
    {
        QString target;
        QSet<QString> namesBefore;
    };
    QSet<QString> phoneFolderNames(const QString& folder) const;
    void swapNestedFolder(PCDevice& device, const NestedSwap& nested, bool failed);

    std::atomic<bool> m_isCancel{false};
    std::atomic<quint64> m_finishedFilesCount{0};
    std::atomic<quint64> m_processFilesCount{0};
    quint32 m_rootFilsConflictOp = 0;
    quint32 m_foldersConflictop = 0;
    quint32 m_subFilesConflictOp = 0;
    quint64 m_rootFilesCount = 0;
    quint64 m_rootFoldersCount = 0;
    int m_fileOp = 0;
    QList<FileProcessInfoPtr> m_filesArray;
    QStringList m_updatedMediaIDs;
    QString m_loadStorage;
    std::shared_ptr<FileOp> m_fileTaskOp;

    mutable std::mutex m_lock;
    // A request accepted whose task is not queued yet.
    bool m_startPending = false;
    // The phone paths the device object reported written for the current
    // item: a cut removes only the sources of these.
    QStringList m_arrivedTargets;
    // The top-level folder being copied, and whether its Replace became a
    // copy beside it to swap in.
    QString m_swapFolder;
    bool m_swapRequested = false;
    QList<NestedSwap> m_nestedSwaps;
    QList<FileProcessInfoPtr> m_wholeProcess;
    std::shared_ptr<PCSyncDevice> m_syncDevice;
    // Ended (before the hops go) with the engine: a count still running
    // hands its answer through them.
    std::unique_ptr<OBLOperationQueue> m_countWorker;
    OBLMainThreadHops m_countHops;
};
