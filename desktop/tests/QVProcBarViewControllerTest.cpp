// The progress-bar area: bars by kind and key, the common bar's Stop and its
// block hand-over, and stopping a bar's task on the application task queue.
#include "OBLTaskQueue.h"
#include "QVBaseProcBarViewController.h"
#include "QVCommonProBarViewController.h"
#include "QVProcBarDelegate.h"
#include "QVProcBarViewController.h"
#include "QueueTestSupport.h"

#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace queuetest;
using namespace std::chrono_literals;

namespace {

struct RecordingDelegate : QVProcBarDelegate
{
    std::atomic<int> stops{0};
    std::atomic<bool> onMainThread{false};
    void stopProgress(const std::shared_ptr<QVBaseProcBarViewController>&) override
    {
        if (OBLMainThread::isMainThread())
            onMainThread.store(true);
        ++stops;
    }
};

class CompletingTask : public QVOBLTask
{
public:
    explicit CompletingTask(qint32 type, std::shared_ptr<Gate> gate) : QVOBLTask(type), m_gate(std::move(gate)) {}
    std::atomic<int> cancelCompletes{0};
    std::atomic<bool> woundDown{false};
    void cancelComplete() override { ++cancelCompletes; }

protected:
    void main() override
    {
        m_gate->pass();
        while (!isCancelled())
            std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(20ms);
        woundDown.store(true);
    }

private:
    std::shared_ptr<Gate> m_gate;
};

} // namespace

TEST(desktopQVProcBarViewController, barsByKindJoinTheAreaAndLeaveWhenFinished)
{
    const auto area = QVProcBarViewController::sharedQVProcBarViewController();
    std::shared_ptr<QVBaseProcBarViewController> common;
    // Asked for from a task's thread.
    std::thread([&] { common = area->showProBarVC(1, 5, QStringLiteral("17")); }).join();
    const auto device = area->showProBarVC(0, 0, QStringLiteral("18"));
    const auto wait = area->showProBarVC(7, 0, QStringLiteral("19"));
    EXPECT_TRUE(std::dynamic_pointer_cast<QVCommonProBarViewController>(common));
    EXPECT_EQ(common->thread(), QCoreApplication::instance()->thread());
    EXPECT_EQ(device->kind(), QVBaseProcBarViewController::DeviceBar);
    EXPECT_EQ(wait->kind(), 7);
    EXPECT_EQ(common->operationID(), QStringLiteral("17"));
    EXPECT_EQ(area->bars().size(), 3);
    ASSERT_TRUE(spinUntil([&] { return area->view()->layout()->count() == 3; }));

    common->start(QStringLiteral("Sending"));
    common->progressing(0.25, QStringLiteral("a.mp3"));
    settle();
    EXPECT_TRUE(common->isStarted());
    EXPECT_EQ(common->view()->findChild<QProgressBar*>()->value(), 250);
    common->progressing(7.0, QStringLiteral("b.mp3"));
    EXPECT_DOUBLE_EQ(common->fraction(), 1.0);

    common->finishProgress();
    EXPECT_EQ(area->bars().size(), 2);
    ASSERT_TRUE(spinUntil([&] { return area->view()->layout()->count() == 2; }));
    EXPECT_FALSE(QVBaseProcBarViewController(0, 0, QString()).executeProcBarVCBlock([] {}, true));
}

TEST(desktopQVCommonProBarViewController, stopAsksTheDelegateOffTheMainThread)
{
    const auto area = QVProcBarViewController::sharedQVProcBarViewController();
    const auto bar = std::static_pointer_cast<QVCommonProBarViewController>(area->showProBarVC(1, 1, QStringLiteral("5")));
    auto delegate = std::make_shared<RecordingDelegate>();
    bar->setProgressDelegate(delegate);
    bar->stopButton()->click();
    EXPECT_FALSE(bar->stopButton()->isEnabled());
    ASSERT_TRUE(spinUntil([&] { return delegate->stops.load() == 1; }));
    EXPECT_FALSE(delegate->onMainThread.load());
}

TEST(desktopQVCommonProBarViewController, blockRunsOnceTheBarIsFullOrAtOnceWhenBreaking)
{
    const auto area = QVProcBarViewController::sharedQVProcBarViewController();
    const auto breaking = area->showProBarVC(1, 1, QStringLiteral("1"));
    int ran = 0;
    EXPECT_TRUE(breaking->executeProcBarVCBlock([&] { ++ran; }, true));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(breaking->isFinished());

    const auto waiting = area->showProBarVC(1, 1, QStringLiteral("2"));
    std::atomic<bool> blockRan{false};
    std::thread task([&] { waiting->executeProcBarVCBlock([&] { blockRan.store(true); }, false); });
    waiting->progressing(0.5, QString());
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(blockRan.load());
    waiting->progressing(1.0, QString());
    task.join();
    EXPECT_TRUE(blockRan.load());
    EXPECT_TRUE(waiting->isFinished());
    EXPECT_TRUE(area->bars().isEmpty());
}

TEST(desktopQVProcBarViewController, stopCancelsTheBarsTaskAndWaitsForABackup)
{
    const auto queue = OBLTaskQueue::sharedOBLTaskQueue();
    auto gate = std::make_shared<Gate>();
    auto backup = std::make_shared<CompletingTask>(QVOBLTask::TaskTypeBackup, gate);
    const QString key = queue->addOperation(backup);
    backup->setUuid(key);
    gate->waitEntered(); // running: a backup cancelled before it starts has nothing to wind down
    gate->open();
    const auto area = QVProcBarViewController::sharedQVProcBarViewController();
    const auto bar = area->showProBarVC(1, 1, key);
    std::thread([&] { area->stop(bar); }).join();
    EXPECT_EQ(backup->cancelCompletes.load(), 1);
    EXPECT_TRUE(backup->isCancelled());
    EXPECT_TRUE(backup->woundDown.load()); // a backup is waited for
}

TEST(desktopQVProcBarViewController, defaultDelegateStopsTheBarsTask)
{
    const auto queue = OBLTaskQueue::sharedOBLTaskQueue();
    auto gate = std::make_shared<Gate>();
    auto first = std::make_shared<CompletingTask>(QVOBLTask::TaskTypeSendToPhone, gate);
    auto second = std::make_shared<GatedTask>(QVOBLTask::TaskTypeSendToPhone);
    queue->addOperation(first);
    const QString key = queue->addOperation(second);
    gate->waitEntered();
    gate->open(); // it now runs until cancelled
    const auto bar = QVProcBarViewController::sharedQVProcBarViewController()->showProBarVC(1, 1, key);
    QVProcBarDelegate().stopProgress(bar);
    EXPECT_EQ(first->cancelCompletes.load(), 1); // told, not cancelled
    EXPECT_FALSE(first->isCancelled());
    EXPECT_TRUE(second->isCancelled());
    first->cancel();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(second->ran.load());
}
