// The device task runner: hand-overs to the transfer engine, the task-end
// report and the stop handshake.
#include "PCDeviceTask.h"

#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "PCDevice.h"
#include "PCSyncDevice.h"

#include "OBLClock.h"
#include "OBLMainThread.h"
#include "PCLogControl.h"

#include <QEventLoop>

#include <chrono>

namespace {

constexpr int kDefaultStopWaitSeconds = 15;

OBLClock::Duration stopWaitLimit()
{
    bool ok = false;
    const int seconds = OBLUserDefaults::objectForKey(PCDeviceTaskStopWaitSecondsKey).toInt(&ok);
    return std::chrono::seconds(ok && seconds >= 0 ? seconds : kDefaultStopWaitSeconds);
}

// The keys every media hand-over carries; each form adds its own.
QVariantMap mediaTask(int operationType, const PCDeviceTask::PhonePtr& device, const PCDeviceTask::MediaList& media,
                      const QList<PCMapItem>& userData)
{
    return {{PCDeviceTaskKey::operationType, operationType},
            {PCDeviceTaskKey::device, QVariant::fromValue(device)},
            {PCDeviceTaskKey::media, QVariant::fromValue(media)},
            {PCDeviceTaskKey::userData, QVariant::fromValue(userData)}};
}

} // namespace

// A stop waiting on the main thread: its local event loop, quit by the next
// task end or by the time limit.
struct PCDeviceTaskMainWaiter
{
    QEventLoop* loop = nullptr;
    bool ended = false;
};

PCDeviceTask::PCDeviceTask() : m_deviceTaskOp(std::make_shared<IndicatorOp_Main>()) {}

PCDeviceTask::~PCDeviceTask()
{
    joinTaskThreads();
}

bool PCDeviceTask::deviceAvailable(const PhonePtr& device)
{
    if (!device)
        return false;
    const PCDevicePtr phoneDevice = device->device();
    return phoneDevice && phoneDevice->available() && !device->deviceStorage().isEmpty();
}

void PCDeviceTask::handOver(qint32 taskType, const PhonePtr& device, qint32 sendState, bool recordsDevice,
                            const QVariantMap& task)
{
    if (!deviceAvailable(device))
        return;
    device->setSendState(sendState);
    {
        const std::scoped_lock lock(m_cancelConditionLock);
        if (recordsDevice)
            m_currentDevice = device;
        m_isCancel = false;
        m_isTaskRunning = true;
    }
    m_deviceTaskOp->addTask(taskType, task, OBLTaskQueue::sharedOBLTaskQueue(), shared_from_this());
}

// The media hand-overs.

void PCDeviceTask::runSendMediaTask(const PhonePtr& device, const EventList& eventArray, const MediaList& mediaArray,
                                    const QList<PCMapItem>& userData)
{
    QVariantMap taskInfo = mediaTask(0, device, mediaArray, userData);
    taskInfo.insert(PCDeviceTaskKey::events, QVariant::fromValue(eventArray));
    runSendMediaTask(device, taskInfo);
}

void PCDeviceTask::runSendMediaTask(const PhonePtr& device, const QString& event, const MediaList& mediaArray,
                                    const MediaList& allMediaArray, const QList<PCMapItem>& userData)
{
    QVariantMap taskInfo = mediaTask(1, device, mediaArray, userData);
    taskInfo.insert(PCDeviceTaskKey::event, event);
    taskInfo.insert(PCDeviceTaskKey::allMediaArray, QVariant::fromValue(allMediaArray));
    runSendMediaTask(device, taskInfo);
}

void PCDeviceTask::runSendMediaTask(const PhonePtr& device, const MediaList& mediaArray,
                                    const QList<PCMapItem>& userData)
{
    QVariantMap taskInfo = mediaTask(2, device, mediaArray, userData);
    runSendMediaTask(device, taskInfo);
}

void PCDeviceTask::runSendMediaTask(const PhonePtr& device, const QVariantMap& taskInfo)
{
    handOver(PCDeviceTaskTypeSendMedia, device, 1, true, taskInfo);
}

void PCDeviceTask::runRemoveMediaTask(const PhonePtr& device, const EventList& eventArray,
                                      const MediaList& mediaArray, const QList<PCMapItem>& userData)
{
    QVariantMap taskInfo = mediaTask(0, device, mediaArray, userData);
    taskInfo.insert(PCDeviceTaskKey::events, QVariant::fromValue(eventArray));
    runRemoveMediaTask(device, taskInfo);
}

void PCDeviceTask::runRemoveMediaTask(const PhonePtr& device, const QString& event, const MediaList& mediaArray,
                                      const QList<PCMapItem>& userData)
{
    QVariantMap taskInfo = mediaTask(1, device, mediaArray, userData);
    taskInfo.insert(PCDeviceTaskKey::event, event);
    runRemoveMediaTask(device, taskInfo);
}

void PCDeviceTask::runRemoveMediaTask(const PhonePtr& device, const MediaList& mediaArray,
                                      const QList<PCMapItem>& userData)
{
    QVariantMap taskInfo = mediaTask(2, device, mediaArray, userData);
    runRemoveMediaTask(device, taskInfo);
}

void PCDeviceTask::runRemoveMediaTask(const PhonePtr& device, const QVariantMap& taskInfo)
{
    handOver(PCDeviceTaskTypeRemoveMedia, device, 2, true, taskInfo);
}

// The playlist hand-overs. Only adding songs to a phone playlist records its
// phone as the current one; the finish resets the task's own phone anyway.

void PCDeviceTask::runSyncPlaylistTask(const PhonePtr& device, const QStringList& playlists,
                                       const QVariant& userData)
{
    QVariantMap taskInfo;
    taskInfo.insert(PCDeviceTaskKey::device, QVariant::fromValue(device));
    taskInfo.insert(PCDeviceTaskKey::playlists, playlists);
    taskInfo.insert(PCDeviceTaskKey::syncWholePlaylist, true);
    taskInfo.insert(PCDeviceTaskKey::userData, userData);
    handOver(PCDeviceTaskTypeSyncPlaylist, device, 1, false, taskInfo);
}

void PCDeviceTask::runSyncMusicToPlaylistTask(const PhonePtr& device, const QStringList& musicArray,
                                              const QString& playlistName, const QVariant& userData)
{
    QVariantMap taskInfo;
    taskInfo.insert(PCDeviceTaskKey::device, QVariant::fromValue(device));
    taskInfo.insert(PCDeviceTaskKey::musics, musicArray);
    taskInfo.insert(PCDeviceTaskKey::playlistName, playlistName);
    taskInfo.insert(PCDeviceTaskKey::syncWholePlaylist, false);
    taskInfo.insert(PCDeviceTaskKey::userData, userData);
    handOver(PCDeviceTaskTypeSyncPlaylist, device, 1, true, taskInfo);
}

void PCDeviceTask::runRemovePlaylistTask(const PhonePtr& device, const QStringList& playlists,
                                         const QVariant& userData)
{
    QVariantMap taskInfo;
    taskInfo.insert(PCDeviceTaskKey::device, QVariant::fromValue(device));
    taskInfo.insert(PCDeviceTaskKey::removeWholePlaylist, true);
    taskInfo.insert(PCDeviceTaskKey::playlists, playlists);
    taskInfo.insert(PCDeviceTaskKey::userData, userData);
    handOver(PCDeviceTaskTypeRemovePlaylist, device, 2, false, taskInfo);
}

void PCDeviceTask::runRemoveMusicFromPlaylistTask(const PhonePtr& device, const QStringList& musicArray,
                                                  const QString& playlistName, const QVariant& userData)
{
    QVariantMap taskInfo;
    taskInfo.insert(PCDeviceTaskKey::device, QVariant::fromValue(device));
    taskInfo.insert(PCDeviceTaskKey::musics, musicArray);
    taskInfo.insert(PCDeviceTaskKey::playlistName, playlistName);
    taskInfo.insert(PCDeviceTaskKey::removeWholePlaylist, false);
    taskInfo.insert(PCDeviceTaskKey::userData, userData);
    handOver(PCDeviceTaskTypeRemovePlaylist, device, 2, false, taskInfo);
}

void PCDeviceTask::taskQueueFinish(const std::shared_ptr<PCSyncDevice>& phone)
{
    PCLogControl::outputLog("PCDeviceTask: taskQueueFinish");
    const PhonePtr finished = phone ? phone : currentDevice();
    if (finished)
        finished->setSendState(0);
    std::vector<std::shared_ptr<PCDeviceTaskMainWaiter>> waiters;
    {
        const std::scoped_lock lock(m_cancelConditionLock);
        m_isTaskRunning = false;
        ++m_finishCount;
        waiters = m_mainWaiters;
    }
    m_cancelCondition.notify_all();
    wakeMainWaiters(waiters);
}

void PCDeviceTask::wakeMainWaiters(const std::vector<std::shared_ptr<PCDeviceTaskMainWaiter>>& waiters)
{
    for (const auto& waiter : waiters) {
        OBLMainThread::async([waiter] {
            waiter->ended = true;
            if (waiter->loop)
                waiter->loop->quit();
        });
    }
}

bool PCDeviceTask::stopTask()
{
    std::unique_lock lock(m_cancelConditionLock);
    if (!m_isTaskRunning)
        return true;
    m_isCancel = true;
    const quint64 seen = m_finishCount;
    const OBLClock::Duration limit = stopWaitLimit();
    const std::shared_ptr<OBLClock> clock = OBLClock::current();
    if (clock->isInterrupted()) {
        // Quit has stopped the clock's timers and waits: no bound could end
        // this wait, and the task queue's own close waits for the task.
        PCLogControl::outputLogFormat(1, "PCDeviceTask: stopTask gave up waiting for the running task");
        return false;
    }

    if (!OBLMainThread::isMainThread()) {
        const bool ended = clock->waitFor(lock, m_cancelCondition, limit, [&] { return m_finishCount != seen; });
        if (!ended)
            PCLogControl::outputLogFormat(1, "PCDeviceTask: stopTask gave up waiting for the running task");
        return ended;
    }

    // The engine may need the main thread to end its task (its bar is made
    // there), so the main thread keeps running queued work while it waits.
    auto waiter = std::make_shared<PCDeviceTaskMainWaiter>();
    QEventLoop loop;
    waiter->loop = &loop;
    m_mainWaiters.push_back(waiter);
    lock.unlock();

    const OBLClock::TimerId timer = clock->startTimer(limit, OBLClock::TimerThread::Main, [waiter] {
        if (waiter->loop)
            waiter->loop->quit();
    });
    if (!waiter->ended)
        loop.exec();
    clock->stopTimer(timer);
    waiter->loop = nullptr;

    lock.lock();
    std::erase(m_mainWaiters, waiter);
    const bool ended = m_finishCount != seen;
    lock.unlock();
    if (!ended)
        PCLogControl::outputLogFormat(1, "PCDeviceTask: stopTask gave up waiting for the running task");
    return ended;
}

void PCDeviceTask::stopProgress(const QVariant&)
{
    stopRunTask();
}

bool PCDeviceTask::isTaskRunning() const
{
    const std::scoped_lock lock(m_cancelConditionLock);
    return m_isTaskRunning;
}

void PCDeviceTask::setIsTaskRunning(bool running)
{
    const std::scoped_lock lock(m_cancelConditionLock);
    m_isTaskRunning = running;
}

bool PCDeviceTask::isCancel() const
{
    const std::scoped_lock lock(m_cancelConditionLock);
    return m_isCancel;
}

void PCDeviceTask::setCancelled()
{
    const std::scoped_lock lock(m_cancelConditionLock);
    m_isCancel = true;
}

PCDeviceTask::PhonePtr PCDeviceTask::currentDevice() const
{
    const std::scoped_lock lock(m_cancelConditionLock);
    return m_currentDevice.lock();
}
