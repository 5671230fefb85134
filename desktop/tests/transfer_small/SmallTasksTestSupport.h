#pragma once
// What the small tasks' tests share: the state pool's library and folder
// phone (MapPoolTestSupport.h) with its pool built, a zero-sleep clock, the
// strip made on the main thread, recording doubles of the phone pages' data
// and of the event pool, captured log lines, and a runner of one queued task.
#include "MapPoolTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLClock.h"
#include "OBLEventMapPool.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "PCLogControl.h"
#include "QVGalleryPhoneViewDataManager.h"
#include "QVKeyedTask.h"
#include "QVMusicPhoneViewDataManager.h"
#include "QVProcBarViewController.h"

#include <chrono>
#include <thread>

namespace smalltest {

using namespace mappooltest;

class RecordingMusicPage : public QVMusicPhoneViewDataManager
{
public:
    void reloadData() override { ++reloads; }
    std::atomic<int> reloads{0};
};

class RecordingGalleryPage : public QVGalleryPhoneViewDataManager
{
public:
    void reloadData() override { ++reloads; }
    std::atomic<int> reloads{0};
};

class RecordingEventPool : public OBLEventMapPool
{
public:
    void updateEventMapStatusWithGalleryIDs(const QStringList& galleryIDs) override
    {
        const std::scoped_lock lock(m_lock);
        m_calls.append(galleryIDs);
    }
    QList<QStringList> calls() const
    {
        const std::scoped_lock lock(m_lock);
        return m_calls;
    }

private:
    mutable std::mutex m_lock;
    QList<QStringList> m_calls;
};

// Names and threads of the progress notifications as they arrive.
class ProgressNotifications
{
public:
    ProgressNotifications()
    {
        for (const char* name : {QV_NOTIFICATION_PROGRESS_STARTED, QV_NOTIFICATION_PROGRESS_FINISHED,
                                 PC_NOTIFICATIONSYNCSTARTED}) {
            m_ids.append(OBLNotificationCenter::defaultCenter()->addObserver(
                QString::fromLatin1(name), [this](const OBLNotification& n) {
                    const std::scoped_lock lock(m_lock);
                    m_names.append(n.name() + (OBLMainThread::isMainThread() ? QStringLiteral("@main")
                                                                             : QStringLiteral("@task")));
                }));
        }
    }
    ~ProgressNotifications()
    {
        for (const auto id : m_ids)
            OBLNotificationCenter::defaultCenter()->removeObserver(id);
    }
    QStringList names() const
    {
        const std::scoped_lock lock(m_lock);
        return m_names;
    }

private:
    mutable std::mutex m_lock;
    QStringList m_names;
    QList<OBLNotificationCenter::ObserverId> m_ids;
};

class SmallTasksTest : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        OBLSingleton<QVMusicPhoneViewDataManager>::replace(musicPage);
        OBLSingleton<QVGalleryPhoneViewDataManager>::replace(galleryPage);
        OBLSingleton<OBLEventMapPool>::replace(eventPool);
        PCLogControl::setTestLineSink([this](const std::string& line) {
            const std::scoped_lock lock(m_logLock);
            m_log.append(QString::fromStdString(line));
        });
        // Both made on the main thread, as the application makes them.
        OBLTaskQueue::sharedOBLTaskQueue();
        strip = QVProcBarViewController::sharedQVProcBarViewController();
        pool()->updateAllMediasMapStatus();
        NotificationLog::settle();
        progress = std::make_unique<ProgressNotifications>();
    }
    void TearDown() override
    {
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
        NotificationLog::settle();
        progress.reset();
        strip.reset();
        PCLogControl::setTestLineSink({});
        MapPoolTest::TearDown();
    }

    // Queues the task and serves the main thread until it has ended (at
    // most 30 real seconds, so that a broken task fails instead of hanging).
    static bool runQueued(const std::shared_ptr<QVKeyedTask>& task)
    {
        task->addToQueue(OBLTaskQueue::sharedOBLTaskQueue());
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!task->isFinished()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        NotificationLog::settle();
        return true;
    }

    QStringList logLines() const
    {
        const std::scoped_lock lock(m_logLock);
        return m_log;
    }

    std::shared_ptr<RecordingMusicPage> musicPage = std::make_shared<RecordingMusicPage>();
    std::shared_ptr<RecordingGalleryPage> galleryPage = std::make_shared<RecordingGalleryPage>();
    std::shared_ptr<RecordingEventPool> eventPool = std::make_shared<RecordingEventPool>();
    std::shared_ptr<QVProcBarViewController> strip;
    std::unique_ptr<ProgressNotifications> progress;

private:
    mutable std::mutex m_logLock;
    QStringList m_log;
};

} // namespace smalltest
