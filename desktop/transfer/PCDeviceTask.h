#pragma once
// The one front door through which the library's media operations hand work
// for a connected phone to the transfer engine: each request becomes a task
// dictionary (keys and value types in IndicatorOp.h) handed to the engine's
// holder, which appends it to the running transfer operation or queues a new
// one. Beside that the runner keeps whether a device task runs, a cancel
// mark and the stop handshake on which quit and disconnection wait.
//
// It also carries a second way to run the four transfers, each on a thread
// of its own reporting through the progress-window notifications. Nothing in
// the application starts those threads: all live traffic goes through the
// engine. The runner owns the threads it starts and joins them.
#include "DevicePlaylistSyncDelegate.h"
#include "IndicatorOp.h"
#include "MapStatusUpdatedDelegate.h"
#include "PCMapPool.h"

#include "OBLSingleton.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class OBLEvent;
class PCManagedObjectContext;
class PCDeviceAudio;
class PCDeviceMedia;
class PCSyncDevice;
struct PCDeviceTaskMainWaiter;

// The user default that bounds how long stopTask waits for the running task
// (seconds; 15 when not set).
inline const QString PCDeviceTaskStopWaitSecondsKey = QStringLiteral("PCDeviceTaskStopWaitSeconds");

class PCDeviceTask : public IndicatorOpDeviceTask,
                     public DevicePlaylistSyncDelegate,
                     public MapStatusUpdatedDelegate,
                     public std::enable_shared_from_this<PCDeviceTask>
{
public:
    using PhonePtr = std::shared_ptr<PCSyncDevice>;
    using MediaList = QList<std::shared_ptr<PCDeviceMedia>>;
    using EventList = QList<std::shared_ptr<OBLEvent>>;

    PCDeviceTask();
    // Joins the threads it started.
    ~PCDeviceTask() override;
    PCDeviceTask(const PCDeviceTask&) = delete;
    PCDeviceTask& operator=(const PCDeviceTask&) = delete;

    static std::shared_ptr<PCDeviceTask> sharedPCDeviceTask() { return OBLSingleton<PCDeviceTask>::instance(); }

    // The transfer hand-overs. A phone that deviceAvailable() refuses is
    // dropped without a word.
    void runSendMediaTask(const PhonePtr& device, const EventList& eventArray, const MediaList& mediaArray,
                          const QList<PCMapItem>& userData);
    void runSendMediaTask(const PhonePtr& device, const QString& event, const MediaList& mediaArray,
                          const MediaList& allMediaArray, const QList<PCMapItem>& userData);
    void runSendMediaTask(const PhonePtr& device, const MediaList& mediaArray, const QList<PCMapItem>& userData);
    void runSyncPlaylistTask(const PhonePtr& device, const QStringList& playlists, const QVariant& userData);
    void runSyncMusicToPlaylistTask(const PhonePtr& device, const QStringList& musicArray,
                                    const QString& playlistName, const QVariant& userData);
    void runRemoveMediaTask(const PhonePtr& device, const EventList& eventArray, const MediaList& mediaArray,
                            const QList<PCMapItem>& userData);
    void runRemoveMediaTask(const PhonePtr& device, const QString& event, const MediaList& mediaArray,
                            const QList<PCMapItem>& userData);
    void runRemoveMediaTask(const PhonePtr& device, const MediaList& mediaArray, const QList<PCMapItem>& userData);
    void runRemovePlaylistTask(const PhonePtr& device, const QStringList& playlists, const QVariant& userData);
    void runRemoveMusicFromPlaylistTask(const PhonePtr& device, const QStringList& musicArray,
                                        const QString& playlistName, const QVariant& userData);
    // The common step of the three media senders and the three removers.
    void runSendMediaTask(const PhonePtr& device, const QVariantMap& taskInfo);
    void runRemoveMediaTask(const PhonePtr& device, const QVariantMap& taskInfo);

    // The drag entry points: each queues one DragOp on the application task
    // queue and answers YES. Nothing is checked here; the drop's phone goes
    // with the task (none: the task ends at its own device check).
    using AudioList = QList<std::shared_ptr<PCDeviceAudio>>;
    bool dragMusicToDevicePlaylist(const PhonePtr& device, const MediaList& musicArray, const QString& playlistName);
    bool dragMediaToDeviceAlbum(const PhonePtr& device, const QString& albumPath, const MediaList& hostMediaArray,
                                const QString& albumName);
    bool dragSystemFileToDeviceRootAlbum(const PhonePtr& device, const QString& albumPath,
                                         const MediaList& hostMediaArray, const QString& albumName);
    bool dragMediaFromDevice(const PhonePtr& device, bool dragToOblOrNot, const QString& albumID,
                             const QString& albumDir, const QStringList& deviceMediaArray, const QString& albumName);
    bool dragMediaToPlaylist(const PhonePtr& device, const QString& hostID, const AudioList& deviceMediaArray,
                             const QString& playlistName);
    bool dragAlbumFromDutToDut(const PhonePtr& device, const QString& albumDir, const QStringList& deviceMediaArray,
                               const QString& albumName);
    bool newAlbumFromDutToDut(const PhonePtr& device, const QString& albumDir, const QStringList& deviceMediaArray,
                              const QString& albumName);
    bool dragPlaylistFromDutToDut(const PhonePtr& device, const QString& destPlaylist, const QString& fromPlaylist,
                                  bool remove, const AudioList& deviceMediaArray);
    bool newPlaylistFromDutToDut(const PhonePtr& device, const QString& destPlaylist, const QString& fromPlaylist,
                                 bool remove, const AudioList& deviceMediaArray);

    // YES only for a phone with a device object that is available and a
    // storage name that is not empty.
    static bool deviceAvailable(const PhonePtr& device);

    // The engine, once per task it finished or dropped, with the task's own
    // phone (null: the phone of the last recording hand-over).
    void taskQueueFinish(const std::shared_ptr<PCSyncDevice>& phone) override;
    void taskQueueFinish() { taskQueueFinish(nullptr); }

    // Waits until the running task has ended: at once when none runs, else
    // until the next task end, at most the stop-wait setting. On the main
    // thread the wait runs the event loop, so that work the engine hands
    // to the main thread still runs. YES when the task ended in time.
    bool stopTask();
    void stopRunTask() { stopTask(); }
    void stopProgress(const QVariant& sender);

    bool isTaskRunning() const;
    void setIsTaskRunning(bool running);
    bool isCancel() const;
    PhonePtr currentDevice() const;
    std::shared_ptr<IndicatorOp_Main> deviceTaskOp() const { return m_deviceTaskOp; }

    // The thread forms, each taking a task dictionary of the hand-overs.
    void sendDeviceThread(const QVariantMap& task);
    void syncDevicePlaylistThread(const QVariantMap& task);
    void removeDeviceThread(const QVariantMap& task);
    void removeDevicePlaylistThread(const QVariantMap& task);
    // Starts the thread form of the task type on a thread of this runner,
    // isTaskRunning set as a hand-over sets it. Tests only.
    void startTaskThread(qint32 taskType, const QVariantMap& task);
    // Waits for every thread started here.
    void joinTaskThreads();

    // Their finishing steps, on the main thread.
    void sendMediaFinished(const QVariantMap& result);
    void sendPlaylistFinished(const QVariantMap& result);
    void removeMediaFinished(const QVariantMap& result);
    void removePlaylistFinished(const QVariantMap& result);
    // The engine's message boxes for a failed task.
    void processTaskError(const QVariantMap& errorDictionary);
    // {"notification": name, "object": value}, posted on the main thread.
    void postNotification(const QVariantMap& notification);

    // DevicePlaylistSyncDelegate, on the synchronising thread; the user data
    // is the thread's PCDeviceSyncRecordPtr.
    void playlistSyncingDidStart(const PCPlaylistPtr& playlist, int syncOperation, const QVariant& userData) override;
    bool syncing(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, qint64 current, qint64 total,
                 int syncOperation, const QVariant& userData) override;
    void synced(const PCDeviceMusicPtr& song, const PCPlaylistPtr& ofPlaylist, qint64 current, qint64 total,
                const OBLError& error, int syncOperation, const QVariant& userData) override;
    void playlistSyncingFinished(const PCPlaylistPtr& playlist, qint64 storageSizeDelta, int syncOperation,
                                 const OBLError& error, const QVariant& userData) override;

    // The device object's media and playlist removal: phone playlists that
    // changed are recomputed in the state pool.
    using DevicePlaylistSyncDelegate::answers;
    using MapStatusUpdatedDelegate::answers;
    bool answers(DevicePlaylistSyncDelegate::Method method) const override;
    bool answers(MapStatusUpdatedDelegate::Method method) const override;
    bool deviceMapPlaylistsUpdated(const QList<DevicePlaylistPtr>& playlists) override;
    bool deviceMapMediaUpdated(const QVariantList& medias);

private:
    // Steps 2 to 5 of every hand-over.
    void handOver(qint32 taskType, const PhonePtr& device, qint32 sendState, bool recordsDevice,
                  const QVariantMap& task);
    // Queues a DragOp of that kind; the phone's UUID joins the parameters.
    bool queueDrag(qint32 dragType, const PhonePtr& device, QVariantMap params);
    // The common end of the four threads: running flag off, waiters woken.
    void threadEnded(const char* closingLog);
    void setCancelled();
    // The stops waiting on the main thread (nested ones too), woken through
    // a queued hop.
    static void wakeMainWaiters(const std::vector<std::shared_ptr<PCDeviceTaskMainWaiter>>& waiters);

    mutable std::mutex m_cancelConditionLock;
    std::condition_variable m_cancelCondition;
    // Task ends seen so far: a stop waits for this to move.
    quint64 m_finishCount = 0;
    bool m_isTaskRunning = false;
    bool m_isCancel = false;
    std::vector<std::shared_ptr<PCDeviceTaskMainWaiter>> m_mainWaiters;
    std::weak_ptr<PCSyncDevice> m_currentDevice;
    // Never assigned: the Core Data calls of the thread forms run in the
    // calling thread's own context.
    std::shared_ptr<PCManagedObjectContext> m_deviceManagedObjectContext;
    const std::shared_ptr<IndicatorOp_Main> m_deviceTaskOp;

    std::mutex m_threadsLock;
    std::vector<std::thread> m_threads;
};
