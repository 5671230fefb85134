#pragma once
// The base of every task on the application task queue: its key, its
// operation type (which the rest of the application asks about: is a sync
// running, is a phone task queued, which please-wait text applies) and the
// progress bar that shows it.
#include "OBLOperation.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class QVBaseProcBarViewController;

class QVOBLTask : public OBLOperation, public std::enable_shared_from_this<QVOBLTask>
{
public:
    // The operation types.
    enum QVOBLTaskType : qint32 {
        TaskTypeNone = 0,
        TaskTypeGeneral = 1,
        TaskTypeAppUpdate = 2,
        TaskTypeImport = 3,
        TaskTypeRemoveLibrary = 4,
        TaskTypeUpdateSongInformation = 5,
        TaskTypeRefresh = 6,
        TaskTypeBackupPathChange = 7,
        TaskTypePCGeneral = 9,
        TaskTypeSendToPhone = 100,
        TaskTypeRemoveFromPhone = 101,
        TaskTypeBackup = 102,
        TaskTypeRestore = 103,
        TaskTypeiTunesDataTransfer = 104,
        TaskTypeBrowserAction = 105,
        TaskTypeDrag = 106,
        TaskTypeCopyPhoneMedia = 107,
        TaskTypeSyncing = 200,
    };

    explicit QVOBLTask(qint32 opType = TaskTypeNone);
    ~QVOBLTask() override;

    // The key the queue returned; set by whoever queued the task.
    QString uuid() const;
    void setUuid(const QString& uuid);
    qint32 opType() const { return m_opType.load(); }
    // Every type of 100 or more is a phone task; 3 and 6 are imports.
    static bool isPhoneTaskType(qint32 opType) { return opType >= 100; }
    static bool isImportTaskType(qint32 opType) { return opType == TaskTypeImport || opType == TaskTypeRefresh; }

    // The bar showing the task, not owned.
    std::shared_ptr<QVBaseProcBarViewController> procBarVC() const;
    void setProcBarVC(const std::shared_ptr<QVBaseProcBarViewController>& bar);

    // Set once the task has reported the end of its work (its result shown
    // or about to be): it only returns from here on, so the questions over
    // the queue no longer count it as running.
    void setWorkEnded() { m_workEnded.store(true); }
    bool workEnded() const { return m_workEnded.load(); }

    // Tasks made of several sub-tasks replace these.
    virtual int getTaskCount() const { return 0; }
    virtual QString taskDescription() const { return {}; }
    // Sent by the progress bar's Stop to the first task of the queue before
    // the bar's own task is cancelled.
    virtual void cancelComplete() {}

    // For the library tasks of the media task queue: YES pauses, NO resumes
    // (the requests are counted).
    virtual void interrupt(bool pause) { (void)pause; }
    // Whether this is a refresh of the documents imported from phones, which
    // the media task queue runs one after another.
    virtual bool isRefreshDocumentsTask() const { return false; }

    // Over a snapshot of the application task queue's operations (queued
    // and running, in queue order).
    static bool hasOp();
    static bool hasPhoneOp();
    static bool hasFisrtPhoneOp();
    static bool isNewPlaylistOrAlbumOp();

protected:
    void setOpType(qint32 opType) { m_opType.store(opType); }

private:
    mutable std::mutex m_mutex;
    QString m_uuid;
    std::atomic<qint32> m_opType;
    std::atomic<bool> m_workEnded{false};
    std::weak_ptr<QVBaseProcBarViewController> m_procBarVC;
};
