// The application task queue: the import rule, the class-level queries over
// its operations, stopping (also once quit has begun) and the song-update
// task's progress.
#include "OBLNotificationCenter.h"
#include "OBLTaskQueue.h"
#include "OBLTestLog.h"
#include "QVBaseProcBarViewController.h"
#include "QVProcBarViewController.h"
#include "QVUpdateSongOperation.h"
#include "QueueTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace queuetest;
using namespace std::chrono_literals;

namespace {

// Records the order in which tasks run.
using RunLog = OBLTestLog;

class LoggedTask : public QVOBLTask
{
public:
    LoggedTask(qint32 type, RunLog& log, QString name, std::shared_ptr<Gate> gate = nullptr)
        : QVOBLTask(type), m_log(log), m_name(std::move(name)), m_gate(std::move(gate))
    {
    }

protected:
    void main() override
    {
        m_log.add(m_name);
        if (m_gate)
            m_gate->pass();
    }

private:
    RunLog& m_log;
    QString m_name;
    std::shared_ptr<Gate> m_gate;
};

// Runs until it is cancelled, then takes a moment to wind down.
class CancelAwareTask : public QVOBLTask
{
public:
    explicit CancelAwareTask(qint32 type) : QVOBLTask(type) {}
    std::atomic<bool> started{false};
    std::atomic<bool> woundDown{false};

protected:
    void main() override
    {
        started.store(true);
        while (!isCancelled())
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(30ms);
        woundDown.store(true);
    }
};

} // namespace

TEST(desktopOBLTaskQueue, importRule)
{
    struct Case
    {
        const char* name;
        qint32 newType; // queued while the others wait or run
        bool importRunning; // else the imports wait behind a running send
        int waitingImports;
        int expectedRescans;
    };
    const Case cases[] = {
        {"a send cancels a running import and a rescan follows it", 100, true, 0, 1},
        {"a refresh cancels nothing", 6, true, 0, 0},
        {"an import cancels nothing", 3, true, 0, 0},
        {"two waiting imports: both cancelled, one rescan", 101, false, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto queue = std::make_shared<OBLTaskQueue>();
        OBLSingleton<OBLTaskQueue>::replace(queue);
        auto library = RecordingMediaOperation::install();
        RunLog log;
        library->onRescan = [&] {
            queue->addOperation(std::make_shared<LoggedTask>(QVOBLTask::TaskTypeRefresh, log, "rescan"));
        };
        auto gate = std::make_shared<Gate>();
        std::vector<std::shared_ptr<QVOBLTask>> imports;
        if (c.importRunning) {
            imports.push_back(std::make_shared<LoggedTask>(QVOBLTask::TaskTypeImport, log, "import", gate));
            queue->addOperation(imports.back());
        } else {
            queue->addOperation(std::make_shared<LoggedTask>(QVOBLTask::TaskTypeSendToPhone, log, "send", gate));
        }
        gate->waitEntered();
        for (int i = 0; i < c.waitingImports; ++i) {
            imports.push_back(std::make_shared<LoggedTask>(QVOBLTask::TaskTypeImport, log, "waiting import"));
            queue->addOperation(imports.back());
        }
        const bool cancels = c.expectedRescans > 0;
        queue->addOperation(std::make_shared<LoggedTask>(c.newType, log, "new"));
        for (const auto& import : imports)
            EXPECT_EQ(import->isCancelled(), cancels);
        EXPECT_EQ(library->rescans.load(), c.expectedRescans);
        gate->open();
        queue->waitUntilAllOperationsAreFinished();

        std::vector<QString> expected{c.importRunning ? "import" : "send", "new"};
        if (cancels)
            expected.push_back("rescan");
        EXPECT_EQ(log.taken(), expected);
        EXPECT_TRUE(spinUntil([&] { return queue->operationToTargetActionDict().isEmpty(); }));
    }
}

TEST(desktopOBLTaskQueue, nonTasksAreQueuedWithoutTheRule)
{
    auto library = RecordingMediaOperation::install();
    const auto queue = OBLTaskQueue::sharedOBLTaskQueue();
    EXPECT_EQ(queue->maxConcurrentOperationCount(), 1);
    auto gate = std::make_shared<Gate>();
    auto import = std::make_shared<GatedTask>(QVOBLTask::TaskTypeImport, gate);
    queue->addOperation(import);
    gate->waitEntered();
    queue->addOperation(std::make_shared<OBLOperation>());
    EXPECT_FALSE(import->isCancelled());
    EXPECT_EQ(library->rescans.load(), 0);
    gate->open();
    queue->waitUntilAllOperationsAreFinished();
}

TEST(desktopOBLTaskQueue, queriesReadTheQueueInOrder)
{
    struct Case
    {
        const char* name;
        std::vector<qint32> types; // the first runs, the rest wait
        bool hasOp;
        bool hasPhoneOp;
        bool hasFisrtPhoneOp;
        bool isNewPlaylistOrAlbumOp;
    };
    const Case cases[] = {
        {"empty", {}, false, false, false, false},
        {"a sync first", {200}, true, true, true, false},
        {"a drag behind a send does not count", {100, 106}, true, true, true, false},
        {"a drag first", {106}, true, true, true, true},
        {"a computer task first", {9, 5}, true, false, false, true},
        {"a phone task behind", {5, 107}, true, true, false, false},
        {"an update download", {2}, true, false, false, false},
    };
    RecordingMediaOperation::install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto queue = OBLTaskQueue::sharedOBLTaskQueue();
        auto gate = std::make_shared<Gate>();
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            queue->addOperation(std::make_shared<GatedTask>(c.types[i], i == 0 ? gate : nullptr));
            if (i == 0)
                gate->waitEntered();
        }
        EXPECT_EQ(QVOBLTask::hasOp(), c.hasOp);
        EXPECT_EQ(QVOBLTask::hasPhoneOp(), c.hasPhoneOp);
        EXPECT_EQ(QVOBLTask::hasFisrtPhoneOp(), c.hasFisrtPhoneOp);
        EXPECT_EQ(QVOBLTask::isNewPlaylistOrAlbumOp(), c.isNewPlaylistOrAlbumOp);
        gate->open();
        queue->waitUntilAllOperationsAreFinished();
    }
}

TEST(desktopOBLTaskQueue, stopTaskDrainsTheQueueThenPosts)
{
    const auto queue = OBLTaskQueue::sharedOBLTaskQueue();
    std::atomic<int> posts{0};
    const auto center = OBLNotificationCenter::defaultCenter();
    center->addObserver(QStringLiteral("PC_NOTIFICATION_PROGRESSBAR_FINISHED_INCANCELMULTASK"),
                        [&](const OBLNotification&) { ++posts; });

    queue->stopTask(); // empty: returns at once, still posts
    EXPECT_EQ(posts.load(), 1);

    auto running = std::make_shared<CancelAwareTask>(QVOBLTask::TaskTypeSendToPhone);
    auto waiting = std::make_shared<GatedTask>(QVOBLTask::TaskTypeRemoveFromPhone);
    queue->addOperation(running);
    queue->addOperation(waiting);
    while (!running->started.load())
        std::this_thread::sleep_for(1ms);
    queue->stopTask();
    EXPECT_TRUE(running->woundDown.load());
    EXPECT_FALSE(waiting->ran.load());
    EXPECT_EQ(queue->operationCount(), 0);
    EXPECT_EQ(posts.load(), 2);
}

// Quit interrupts the clock; the quit sequence still must not close what a
// cancelled task is writing.
TEST(desktopOBLTaskQueue, closeWaitsForCancelledTasksAlsoOnceQuitBegan)
{
    const auto queue = OBLTaskQueue::sharedOBLTaskQueue();
    auto running = std::make_shared<CancelAwareTask>(QVOBLTask::TaskTypeBackup);
    queue->addOperation(running);
    while (!running->started.load())
        std::this_thread::sleep_for(1ms);
    OBLMainThread::beginQuit();
    queue->close();
    EXPECT_TRUE(running->woundDown.load());
    EXPECT_EQ(queue->operationCount(), 0);

    // A task that another thread queues after the close (the background
    // start's import during a quick quit) never runs: it ends cancelled.
    const auto late = std::make_shared<GatedTask>(QVOBLTask::TaskTypeImport);
    std::thread([&] { queue->addOperation(late); }).join();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(late->ran.load());
    EXPECT_TRUE(late->isCancelled());
    EXPECT_TRUE(late->isFinished());
}

TEST(desktopQVUpdateSongOperation, progressOnlyGrowsAndStaysBelowOne)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<qint64, qint64>> reports;
        double shown;
    };
    const Case cases[] = {
        {"5 of 4", {{5, 4}}, 0.99},
        {"3 of 0 at first", {{3, 0}}, 0.0},
        {"3 of 0 after a half", {{1, 2}, {3, 0}}, 0.5},
        {"a smaller fraction later", {{1, 2}, {1, 4}}, 0.5},
        {"all done", {{1, 4}, {4, 4}}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = std::make_shared<QVUpdateSongOperation>(QVUpdateSongOperation::Songs{},
                                                            QVUpdateSongOperation::Songs{}, QString());
        task->setUuid(QStringLiteral("song-task"));
        // Reports from the task's own thread, before the bar exists.
        std::thread([&] {
            for (const auto& [current, total] : c.reports)
                task->notifyImportProgress(current, total, QStringLiteral("/music/a song.mp3"));
        }).join();
        EXPECT_DOUBLE_EQ(task->lastProgress(), c.shown);
        ASSERT_TRUE(spinUntil([&] { return task->procBarVC() != nullptr; }));
        const auto bars = QVProcBarViewController::sharedQVProcBarViewController()->bars();
        ASSERT_EQ(bars.size(), 1); // one bar, however many reports came first
        EXPECT_EQ(bars.front()->commonType(), 5);
        EXPECT_EQ(bars.front()->operationID(), QStringLiteral("song-task"));
        task->notifyImportProgress(0, 1, QStringLiteral("/music/b.mp3"));
        EXPECT_DOUBLE_EQ(task->procBarVC()->fraction(), c.shown);
        EXPECT_EQ(task->procBarVC()->title(), QStringLiteral("Updating song information"));
        task->finishProgressBar();
        EXPECT_EQ(task->procBarVC(), nullptr);
        EXPECT_TRUE(QVProcBarViewController::sharedQVProcBarViewController()->bars().isEmpty());
    }
}
