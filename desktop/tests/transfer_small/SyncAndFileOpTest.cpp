// The frames of a sync and of a files-browser operation around their
// engines' work: the sync bar that only moves forward, the folder monitors
// held around the sync, and the bar's Stop reaching the files engine.
#include "HubrixNotifications.h"
#include "FileOp.h"
#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLMainThread.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceOperation.h"
#include "PCMTPFileManager.h"
#include "PCMediaMonitor.h"
#include "QVBaseProcBarViewController.h"
#include "QVOBLTask.h"
#include "QVProcBarViewController.h"
#include "QVProgressStrip.h"
#include "SyncOp.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <optional>
#include <thread>

namespace {

// Every hold and release of the three folder monitors, in order.
class MonitorCalls
{
public:
    void add(const QString& call)
    {
        const std::scoped_lock lock(m_lock);
        m_calls.append(call);
    }
    QStringList calls() const
    {
        const std::scoped_lock lock(m_lock);
        return m_calls;
    }

private:
    mutable std::mutex m_lock;
    QStringList m_calls;
};

class RecordingMonitorTask : public PCMediaMonitorTask
{
public:
    RecordingMonitorTask(int index, MonitorCalls& calls) : m_index(index), m_calls(calls) {}
    void stopMonitor() override
    {
        m_calls.add(QStringLiteral("stop %1").arg(m_index));
        PCMediaMonitorTask::stopMonitor();
    }
    void resumeMonitor() override
    {
        m_calls.add(QStringLiteral("resume %1").arg(m_index));
        PCMediaMonitorTask::resumeMonitor();
    }

private:
    const int m_index;
    MonitorCalls& m_calls;
};

// The sync engine: reports the scripted percentages, noting what the bar
// shows after each, and may be cancelled midway.
class ScriptedSyncEngine : public PCDeviceOperation
{
public:
    ScriptedSyncEngine() : PCDeviceOperation(nullptr) {}
    void syncDeviceThread(SyncOp& task) override
    {
        bar = task.procBarVC();
        for (const double percent : percents) {
            task.setProcess(percent);
            shown.append({bar ? bar->fraction() : -1.0, bar ? bar->title() : QString()});
        }
        for (int index = 0; index < 3; ++index)
            heldCounters.append(PCMediaMonitor::sharedPCMediaMonitor()->mediaMonitorTask(index)->stopCounterRemained());
        if (cancelAtEnd) {
            // Stop arrives from another thread, between the engine's steps.
            std::thread stop([&task] { task.cancel(); });
            stop.join();
            cancelSeen = task.isCancel();
        }
    }
    QList<double> percents;
    bool cancelAtEnd = false;
    std::shared_ptr<QVBaseProcBarViewController> bar;
    QList<QPair<double, QString>> shown;
    QList<qint64> heldCounters;
    bool cancelSeen = false;
};

// The files engine: waits in its work until the task is stopped.
class WaitingFilesEngine : public PCMTPFileManager
{
public:
    void fileTaskThread(FileOp& task) override
    {
        bar = task.procBarVC();
        task.setProcess(0.25);
        shownFraction = bar ? bar->fraction() : -1.0;
        started.store(true);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!task.isCancelled() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void fileOpCancel() override { ++cancels; }

    std::shared_ptr<QVBaseProcBarViewController> bar;
    double shownFraction = -1.0;
    std::atomic<bool> started{false};
    std::atomic<int> cancels{0};
};

// A files engine with nothing to do.
class IdleFilesEngine : public PCMTPFileManager
{
public:
    void fileTaskThread(FileOp&) override {}
};

// A strip whose bars tell the main thread of their end as the strip's own
// do, then hold the task's thread until the main thread has heard it: the
// end of a task as a loaded machine may order it.
class HeldEndStrip : public QVProgressStrip
{
public:
    class Bar : public QVBaseProcBarViewController
    {
    public:
        Bar(HeldEndStrip& strip, int kind, int commonType, const QString& id)
            : QVBaseProcBarViewController(kind, commonType, id), m_strip(strip)
        {
        }
        void finishProgress() override
        {
            QVBaseProcBarViewController::finishProgress();
            OBLMainThread::async([] {
                OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(QV_NOTIFICATION_PROGRESS_FINISHED));
            });
            std::unique_lock lock(m_strip.m_lock);
            m_strip.m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_strip.m_heard; });
        }

    private:
        HeldEndStrip& m_strip;
    };

    std::shared_ptr<QVBaseProcBarViewController> showProBarVC(int kind, int commonType, const QString& id) override
    {
        return std::make_shared<Bar>(*this, kind, commonType, id);
    }
    void enableStopButnWhenUserCancel() override {}
    void stop(const std::shared_ptr<QVBaseProcBarViewController>&) override {}

    void heard()
    {
        const std::scoped_lock lock(m_lock);
        m_heard = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_heard = false;
};

class transferSmallFrames : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        QList<std::shared_ptr<PCMediaMonitorTask>> tasks;
        for (int index = 0; index < 3; ++index)
            tasks.append(std::make_shared<RecordingMonitorTask>(index, monitorCalls));
        OBLSingleton<PCMediaMonitor>::replace(std::make_shared<PCMediaMonitor>(tasks));
        OBLTaskQueue::sharedOBLTaskQueue();
        strip = QVProcBarViewController::sharedQVProcBarViewController();
        syncStarted = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATIONSYNCSTARTED),
            [this](const OBLNotification&) { syncStartedOnMain.append(OBLMainThread::isMainThread()); });
    }
    void TearDown() override
    {
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
        OBLNotificationCenter::defaultCenter()->removeObserver(syncStarted);
        strip.reset();
        OBLHomeTest::TearDown();
    }

    static bool serveMainUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static QList<qint64> counters()
    {
        QList<qint64> values;
        for (int index = 0; index < 3; ++index)
            values.append(PCMediaMonitor::sharedPCMediaMonitor()->mediaMonitorTask(index)->stopCounterRemained());
        return values;
    }

    MonitorCalls monitorCalls;
    std::shared_ptr<QVProcBarViewController> strip;
    OBLNotificationCenter::ObserverId syncStarted{};
    QList<bool> syncStartedOnMain;
};

TEST_F(transferSmallFrames, syncBarOnlyMovesForwardAndMonitorsAreHeldAroundTheSync)
{
    struct Case
    {
        const char* name;
        bool cancel;
        double lastFraction;
    };
    for (const Case& c : {Case{"whole sync", false, 1.0}, Case{"cancelled sync", true, 0.376}}) {
        SCOPED_TRACE(c.name);
        const QList<qint64> before = counters();
        auto engine = std::make_shared<ScriptedSyncEngine>();
        engine->percents = {0.4, 0.9, 37.6};
        engine->cancelAtEnd = c.cancel;
        auto task = std::make_shared<SyncOp>(engine);
        EXPECT_EQ(task->opType(), 200);
        task->addToQueue(OBLTaskQueue::sharedOBLTaskQueue());
        // The bar is finished and let go on the main thread after the task.
        ASSERT_TRUE(serveMainUntil([&] {
            return task->isFinished() && engine->bar && engine->bar->isFinished() && !task->procBarVC();
        }));

        ASSERT_TRUE(engine->bar);
        EXPECT_EQ(engine->bar->commonType(), 2);
        EXPECT_EQ(engine->shown, (QList<QPair<double, QString>>{{0.01, QStringLiteral("Syncing 1%")},
                                                                {0.01, QStringLiteral("Syncing 1%")},
                                                                {0.376, QStringLiteral("Syncing 38%")}}));
        EXPECT_EQ(engine->cancelSeen, c.cancel);
        EXPECT_DOUBLE_EQ(engine->bar->fraction(), c.lastFraction);
        EXPECT_TRUE(engine->bar->isFinished());
        EXPECT_EQ(task->procBarVC(), nullptr);
        // Each monitor held once during the sync, then released: balanced.
        EXPECT_EQ(engine->heldCounters, (QList<qint64>{before[0] + 1, before[1] + 1, before[2] + 1}));
        EXPECT_EQ(counters(), before);
    }
    EXPECT_EQ(monitorCalls.calls(),
              QStringList({"stop 1", "stop 0", "stop 2", "resume 1", "resume 0", "resume 2", "stop 1", "stop 0",
                           "stop 2", "resume 1", "resume 0", "resume 2"}));
    // Posted on the task's own thread, once per run.
    EXPECT_EQ(syncStartedOnMain, (QList<bool>{false, false}));
}

TEST_F(transferSmallFrames, stopOfTheFilesBarReachesTheFilesEngine)
{
    auto engine = std::make_shared<WaitingFilesEngine>();
    auto task = std::make_shared<FileOp>(engine, QStringLiteral("Copying 2 items"));
    EXPECT_EQ(task->opType(), 105);
    task->addToQueue(OBLTaskQueue::sharedOBLTaskQueue());
    ASSERT_TRUE(serveMainUntil([&] { return engine->started.load(); }));
    ASSERT_TRUE(engine->bar);
    EXPECT_EQ(engine->bar->title(), QStringLiteral("Copying 2 items"));
    EXPECT_DOUBLE_EQ(engine->shownFraction, 0.25);

    strip->stop(engine->bar);
    ASSERT_TRUE(serveMainUntil([&] { return task->isFinished(); }));
    EXPECT_EQ(engine->cancels.load(), 1);
    EXPECT_TRUE(engine->bar->isFinished());
}

// A page that hears a phone task's end from its bar asks the queue whether
// a phone task is left, to end its busy cover: the task that ended must not
// count, though its thread has not returned yet.
TEST_F(transferSmallFrames, aPhoneTaskThatEndedCountsNoMoreWhenItsBarTellsTheEnd)
{
    struct Case
    {
        const char* name;
        std::function<std::shared_ptr<QVKeyedTask>()> make;
    };
    const Case cases[] = {
        {"files operation", [] { return std::make_shared<FileOp>(std::make_shared<IdleFilesEngine>(), QStringLiteral("Copying item")); }},
        {"sync", [] { return std::make_shared<SyncOp>(std::make_shared<ScriptedSyncEngine>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldEndStrip held;
        QVProgressStrip* const before = QVProgressStrip::shared();
        QVProgressStrip::setShared(&held);
        std::optional<bool> phoneTaskLeft;
        const auto heard = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(QV_NOTIFICATION_PROGRESS_FINISHED), [&](const OBLNotification&) {
                phoneTaskLeft = QVOBLTask::hasPhoneOp();
                held.heard();
            });
        const std::shared_ptr<QVKeyedTask> task = c.make();
        ASSERT_TRUE(QVOBLTask::isPhoneTaskType(task->opType()));
        task->addToQueue(OBLTaskQueue::sharedOBLTaskQueue());
        const bool ended = serveMainUntil([&] { return task->isFinished(); });
        OBLNotificationCenter::defaultCenter()->removeObserver(heard);
        QVProgressStrip::setShared(before);
        ASSERT_TRUE(ended);
        ASSERT_TRUE(phoneTaskLeft.has_value());
        EXPECT_FALSE(*phoneTaskLeft);
    }
}

} // namespace
