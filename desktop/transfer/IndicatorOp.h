#pragma once
// The queued transfer operation: one task of the application task queue that
// works through a first-in-first-out list of phone transfers (media sends
// and removals, playlist sends and removals) under one progress bar. Tasks
// handed over while it runs join its list; IndicatorOp_Main decides whether
// a task joins the running operation or starts a new one.
//
// Task dictionaries are QVariantMaps with these keys and value types:
//   "device"              PCSyncDevicePtr (std::shared_ptr<PCSyncDevice>)
//   "media"               QList<PCDeviceMediaPtr>
//   "allMediaArray"       QList<PCDeviceMediaPtr>
//   "userData"            QList<PCMapItem> (media tasks); any value otherwise
//   "operationType"       int: 0 whole events, 1 items of one event, 2 plain media
//   "events"              QList<std::shared_ptr<OBLEvent>>
//   "event"               QString
//   "playlists"           QStringList of playlist names
//   "musics"              QStringList of library song media IDs
//   "playlistName"        QString
//   "syncWholePlaylist"   bool
//   "removeWholePlaylist" bool
#include "DevicePlaylistSyncDelegate.h"
#include "MapStatusUpdatedDelegate.h"
#include "QVOBLTask.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class OBLTaskQueue;
class PCSyncDevice;

enum PCDeviceTaskType : qint32 {
    PCDeviceTaskTypeNone = 0,
    PCDeviceTaskTypeSendMedia = 1,
    PCDeviceTaskTypeSyncPlaylist = 2,
    PCDeviceTaskTypeRemoveMedia = 3,
    PCDeviceTaskTypeRemovePlaylist = 4,
};

namespace PCDeviceTaskKey {
inline const QString operationType = QStringLiteral("operationType");
inline const QString device = QStringLiteral("device");
inline const QString media = QStringLiteral("media");
inline const QString allMediaArray = QStringLiteral("allMediaArray");
inline const QString events = QStringLiteral("events");
inline const QString event = QStringLiteral("event");
inline const QString playlists = QStringLiteral("playlists");
inline const QString musics = QStringLiteral("musics");
inline const QString playlistName = QStringLiteral("playlistName");
inline const QString syncWholePlaylist = QStringLiteral("syncWholePlaylist");
inline const QString removeWholePlaylist = QStringLiteral("removeWholePlaylist");
inline const QString userData = QStringLiteral("userData");
} // namespace PCDeviceTaskKey

// What the operation tells the device task runner that handed it a task:
// one taskQueueFinish per task, run, failed or dropped by a cancel, with the
// task's own phone (its "device"), whose send state the operation has
// already set back to 0.
class IndicatorOpDeviceTask
{
public:
    virtual ~IndicatorOpDeviceTask() = default;
    virtual void taskQueueFinish(const std::shared_ptr<PCSyncDevice>& phone) = 0;
};

class IndicatorOp : public QVOBLTask, public DevicePlaylistSyncDelegate, public MapStatusUpdatedDelegate
{
public:
    // Null when the dictionary is empty or the queue or the runner is missing.
    static std::shared_ptr<IndicatorOp> initWithType(qint32 type, const QVariantMap& taskParams,
                                                     const std::shared_ptr<OBLTaskQueue>& queue,
                                                     const std::shared_ptr<IndicatorOpDeviceTask>& andDeviceTask);
    IndicatorOp(qint32 type, const QVariantMap& taskParams, const std::shared_ptr<OBLTaskQueue>& queue,
                const std::shared_ptr<IndicatorOpDeviceTask>& deviceTask);
    ~IndicatorOp() override;

    qint32 taskType() const;
    void setTaskType(qint32 type);
    QVariantMap taskParams() const;
    std::shared_ptr<OBLTaskQueue> queue() const { return m_queue; }
    std::shared_ptr<IndicatorOpDeviceTask> deviceTask() const { return m_deviceTask.lock(); }

    // Appends a task; false when the operation has already taken its last
    // task, so that the caller starts a new operation.
    bool addTask_Params(qint32 type, const QVariantMap& taskParams);
    // Removes and returns the oldest waiting task (type 0 and an empty
    // dictionary when none is left, which closes the list for good).
    qint32 nextTask(QVariantMap* taskParams);
    // The waiting tasks; the running one is not counted.
    int getTaskCount() const override;
    // For a send: what it sends, the running task's first and the waiting
    // ones' after, by file or playlist name ("Sending “a.jpg”, “b.jpg” and
    // 3 more."); empty for a removal or nothing named.
    QString taskDescription() const override;

    // Progress of the running task (type t, fraction 0 to 1) in the bar.
    void setProcess(qint32 type, float progress);

    // The message box a failed task of that type shows; style 0: none.
    struct ErrorBox
    {
        QString title;
        QString message;
        int style = 0;
        // OK removes the task's library songs whose files are gone.
        bool offersMissingFileCleanup = false;
    };
    static ErrorBox errorBoxFor(qint32 taskType, const OBLError& error);
    // Main thread: the message box (or none) for a failed task.
    // {"taskType": int, "error": OBLError, "music": QStringList}.
    static void _processTaskError(const QVariantMap& errorDictionary);

    // Posts {"notification": name, "object": value} on the default centre.
    static void _postNotification(const QVariantMap& notification);
    static void notifyGalleryPhoneViewUI();
    static void notifyMusicPhoneViewUI();

    // Tests only: run on the operation's thread after it found no task left
    // and before its body ends.
    static void setEndPausePointForTesting(std::function<void()> pausePoint);

    // DevicePlaylistSyncDelegate
    void playlistSyncingDidStart(const PCPlaylistPtr& playlist, int syncOperation, const QVariant& userData) override;
    bool syncing(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, qint64 current, qint64 total,
                 int syncOperation, const QVariant& userData) override;
    void synced(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, qint64 current, qint64 total,
                const OBLError& error, int syncOperation, const QVariant& userData) override;
    void playlistSyncingFinished(const PCPlaylistPtr& playlist, qint64 storageSizeDelta, int syncOperation,
                                 const OBLError& error, const QVariant& userData) override;

    using DevicePlaylistSyncDelegate::answers;
    using MapStatusUpdatedDelegate::answers;
    bool answers(DevicePlaylistSyncDelegate::Method) const override { return false; }
    bool answers(MapStatusUpdatedDelegate::Method) const override { return false; }

protected:
    void main() override;

private:
    friend class IndicatorOp_Main;

    bool _sendMedia(const QVariantMap& task);
    bool _removeMedia(const QVariantMap& task);
    bool _sendPlaylist(const QVariantMap& task);
    bool _removePlaylist(const QVariantMap& task);
    void _sendMediaFinished(const QVariantMap& result, const QVariantMap& task);
    void _removeMediaFinished(const QVariantMap& result, const QVariantMap& task);
    // The finish both media tasks share: error report, pool, bar, phone, views.
    void finishMediaTask(qint32 taskType, const char* finishedKey, const QVariantMap& result, const QVariantMap& task);
    void _sendPlaylistFinished(const QVariantMap& result, const QVariantMap& task);
    void _removePlaylistFinished(const QVariantMap& result, const QVariantMap& task);
    // The end of every task: its own phone idle, the runner told.
    void finishTaskOfPhone(const QVariantMap& task);
    // Closes the list and finishes the tasks that will never run.
    void dropWaitingTasks();
    // The holder: the queue's key, which the body waits for.
    void publishKey(const QString& key);

    mutable std::mutex m_fieldsMutex;
    qint32 m_taskType = 0;
    QVariantMap m_taskParams;
    const std::shared_ptr<OBLTaskQueue> m_queue;
    // Weak: the runner holds the holder, which holds this operation.
    const std::weak_ptr<IndicatorOpDeviceTask> m_deviceTask;

    // The waiting tasks, oldest first. Taking the last one and closing the
    // list happen under this lock, so a hand-over either joins a list that
    // will still be read or finds it closed.
    mutable std::mutex m_tasksMutex;
    QList<std::pair<qint32, QVariantMap>> m_waitingTasks;
    QVariantMap m_runningParams; // the task nextTask handed out last
    bool m_tasksClosed = false;

    // The operation's monitor: task bodies, their finishes and the playlist
    // callbacks that run inside them.
    std::recursive_mutex m_monitor;

    std::mutex m_keyMutex;
    std::condition_variable m_keyChanged;
    bool m_keyPublished = false;

    // Set and read on the operation's thread only.
    std::shared_ptr<QVBaseProcBarViewController> m_bar;
};

// Decides whether a task joins the running operation or starts a new one.
// One per device task runner; hand-overs may come from any thread.
class IndicatorOp_Main : public QVOBLTask
{
public:
    IndicatorOp_Main() = default;
    void addTask(qint32 type, const QVariantMap& taskParams, const std::shared_ptr<OBLTaskQueue>& queue,
                 const std::shared_ptr<IndicatorOpDeviceTask>& andDeviceTask);
    // The operation last created, or null.
    std::shared_ptr<IndicatorOp> op() const;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<IndicatorOp> m_op;
};
