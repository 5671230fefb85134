// The media task queue and the pause counter: document refreshes in the
// order asked for, pausing and resuming by counted requests, waiting and
// stopping.
#include "OBLInstantClock.h"
#include "PCMediaTaskQueue.h"
#include "PCProCon.h"
#include "QueueTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace queuetest;
using namespace std::chrono_literals;

namespace {

// A library task as the media task queue sees it: it counts pause requests
// and holds while paused, unless cancelled.
class LibraryTask : public QVOBLTask
{
public:
    explicit LibraryTask(bool documentRefresh, std::shared_ptr<Gate> gate = nullptr)
        : m_documentRefresh(documentRefresh), m_gate(std::move(gate))
    {
    }
    PCProCon counter;
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> sawOtherRunning{false};
    std::shared_ptr<LibraryTask> watch; // a task that must not run meanwhile

    void interrupt(bool pause) override
    {
        if (pause)
            counter.produce();
        else
            counter.consume();
    }
    bool isRefreshDocumentsTask() const override { return m_documentRefresh; }

protected:
    void main() override
    {
        started.store(true);
        if (watch && watch->started.load() && !watch->ended.load())
            sawOtherRunning.store(true);
        if (m_gate)
            m_gate->pass();
        while (!isCancelled() && !counter.isEmpty())
            std::this_thread::sleep_for(1ms);
        ended.store(true);
    }

private:
    bool m_documentRefresh;
    std::shared_ptr<Gate> m_gate;
};

} // namespace

TEST(desktopPCProCon, countsPausesAndResumes)
{
    struct Step
    {
        char op; // p produce, c consume, x clear
        qint64 value;
        bool empty;
    };
    const std::vector<Step> steps = {
        {'c', -1, true}, {'p', 0, true}, {'p', 1, false}, {'p', 2, false}, {'c', 1, false}, {'x', 0, true},
    };
    PCProCon counter;
    EXPECT_TRUE(counter.isEmpty());
    for (const Step& step : steps) {
        if (step.op == 'p')
            EXPECT_EQ(counter.produce(), step.value);
        else if (step.op == 'c')
            EXPECT_EQ(counter.consume(), step.value);
        else
            counter.clear();
        EXPECT_EQ(counter.remained(), step.value);
        EXPECT_EQ(counter.isEmpty(), step.empty);
    }
}

TEST(desktopPCMediaTaskQueue, documentRefreshesRunInTurnBesideOtherWork)
{
    const auto queue = PCMediaTaskQueue::sharedPCMediaTaskQueue();
    EXPECT_EQ(queue->maxConcurrentOperationCount(), 2);
    EXPECT_TRUE(queue->areAllOperationsFinished());

    auto gate = std::make_shared<Gate>();
    auto first = std::make_shared<LibraryTask>(true, gate);
    auto second = std::make_shared<LibraryTask>(true);
    second->watch = first;
    auto other = std::make_shared<LibraryTask>(false);
    queue->addRefreshDocumentsTask(first);
    gate->waitEntered();
    queue->addRefreshDocumentsTask(second);
    queue->addOperation(other);
    // The second lane serves other library work meanwhile.
    EXPECT_TRUE(spinUntil([&] { return other->ended.load(); }));
    EXPECT_FALSE(second->started.load());
    EXPECT_FALSE(queue->areAllOperationsFinished());
    gate->open();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(second->ended.load());
    EXPECT_FALSE(second->sawOtherRunning.load());
    EXPECT_EQ(second->dependencies().size(), 1u);
}

TEST(desktopPCMediaTaskQueue, dependenciesByKind)
{
    const auto queue = PCMediaTaskQueue::sharedPCMediaTaskQueue();
    auto gate = std::make_shared<Gate>();
    auto refresh = std::make_shared<LibraryTask>(true, gate);
    auto other = std::make_shared<LibraryTask>(false, gate);
    queue->addOperation(refresh);
    queue->addOperation(other);
    auto onRefreshes = std::make_shared<LibraryTask>(false);
    auto onOthers = std::make_shared<LibraryTask>(false);
    queue->addDependency(true, onRefreshes);
    queue->addDependency(false, onOthers);
    ASSERT_EQ(onRefreshes->dependencies().size(), 1u);
    EXPECT_EQ(onRefreshes->dependencies().front(), refresh);
    ASSERT_EQ(onOthers->dependencies().size(), 1u);
    EXPECT_EQ(onOthers->dependencies().front(), other);
    gate->open();
    queue->waitUntilAllOperationsAreFinished();
}

TEST(desktopPCMediaTaskQueue, pauseRequestsAddUp)
{
    const auto queue = PCMediaTaskQueue::sharedPCMediaTaskQueue();
    auto gate = std::make_shared<Gate>();
    auto task = std::make_shared<LibraryTask>(false, gate);
    queue->addOperation(task);
    gate->waitEntered();
    queue->interruptAllTasks(true);
    queue->interruptAllTasks(true);
    queue->interruptAllTasks(false);
    EXPECT_EQ(task->counter.remained(), 1);
    gate->open();
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(task->ended.load()); // still paused
    queue->interruptAllTasks(false);
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(task->ended.load());
}

TEST(desktopPCMediaTaskQueue, stopAllTasksReturnsOnceTheRunningRefreshReacted)
{
    const auto queue = PCMediaTaskQueue::sharedPCMediaTaskQueue();
    auto gate = std::make_shared<Gate>();
    auto refresh = std::make_shared<LibraryTask>(true, gate);
    auto waiting = std::make_shared<LibraryTask>(true);
    queue->addRefreshDocumentsTask(refresh);
    gate->waitEntered();
    queue->addRefreshDocumentsTask(waiting);
    queue->interruptAllTasks(true); // paused: only the cancel ends it
    gate->open();
    queue->stopAllTasks();
    EXPECT_TRUE(refresh->ended.load());
    EXPECT_FALSE(waiting->started.load());
    EXPECT_TRUE(queue->areAllOperationsFinished());
}

TEST(desktopPCMediaTaskQueue, waitAllTasksPollsUntilDoneOrInterrupted)
{
    OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
    const auto queue = PCMediaTaskQueue::sharedPCMediaTaskQueue();
    queue->waitAllTasks(); // empty: returns at once

    auto gate = std::make_shared<Gate>();
    auto task = std::make_shared<LibraryTask>(false, gate);
    queue->addOperation(task);
    gate->waitEntered();
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        queue->waitAllTasks();
        returned.store(true);
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(returned.load());
    // A wait clears the flag as it starts, so an interrupt sent before the waiter got going is
    // lost; keep interrupting until the running wait notices one.
    while (!returned.load()) {
        queue->interruptWaitAllTasks();
        std::this_thread::sleep_for(5ms);
    }
    waiter.join();
    EXPECT_FALSE(task->ended.load());
    gate->open();
    queue->waitUntilAllOperationsAreFinished();
}
