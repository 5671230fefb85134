// The FOTA manager's contract on scripted steps: sessions run in order one
// step at a time, start refuses while steps are queued, a direct start may
// cancel what is queued, resetTask hands the delegate to queued steps, and
// the steps' reports and questions reach the main thread while they wait.
#include "SummaryStateTestSupport.h"

#include "FOTAOperation.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLTaskQueue.h"
#include "QVOBLTask.h"


#include <atomic>

using namespace summarystate;

namespace {

// A phone task that holds the application task queue until its gate opens.
class HeldPhoneTask : public QVOBLTask
{
public:
    HeldPhoneTask() : QVOBLTask(TaskTypeSendToPhone) {}
    OBLTestGate gate;

protected:
    void main() override { gate.pass(); }
};

class FOTAManagerTest : public SummaryStateTest
{
protected:
    // Every step made records "serial:step" as it runs, then runs body.
    void scriptSteps(ScriptedStep::Body body = {})
    {
        manager->setOperationFactory([this, body](const QString& serialNumber, int step, const QVariantMap&) {
            return std::make_shared<ScriptedStep>(serialNumber, step, [this, body](ScriptedStep& self) {
                {
                    const std::scoped_lock lock(m_runMutex);
                    m_ran.append(QStringLiteral("%1:%2%3")
                                     .arg(self.serialNumber())
                                     .arg(self.step())
                                     .arg(self.isCancelled() ? QStringLiteral(" cancelled") : QString()));
                }
                if (body)
                    body(self);
            });
        });
    }
    QStringList ran() const
    {
        const std::scoped_lock lock(m_runMutex);
        return m_ran;
    }
    bool waitIdle()
    {
        return spin([&] { return manager->operationCount() == 0; });
    }

private:
    mutable std::mutex m_runMutex;
    QStringList m_ran;
};

} // namespace

TEST_F(FOTAManagerTest, startRunsTheSessionsInOrderAndRefusesWhileStepsAreQueued)
{
    OBLTestGate gate;
    std::atomic<int> held{0};
    scriptSteps([&](ScriptedStep&) {
        if (held.fetch_add(1) == 0)
            gate.pass();
    });
    EXPECT_TRUE(manager->addSession(QStringLiteral("SN1"), FOTAManager::StepCheckIn | FOTAManager::StepDownload |
                                                               FOTAManager::StepFlash | FOTAManager::StepReport));
    EXPECT_TRUE(manager->addSession(QStringLiteral("SN2"), FOTAManager::StepCheckIn));
    EXPECT_TRUE(manager->start());
    gate.waitEntered();
    DCLogCapture log;
    EXPECT_TRUE(manager->isWorking());
    EXPECT_FALSE(manager->start());
    EXPECT_EQ(log.count(QStringLiteral("fota is working!")), 1);
    EXPECT_EQ(log.count(QStringLiteral("opeation is running!")), 1);
    EXPECT_EQ(manager->startCount(), 1);

    gate.open();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(ran(), (QStringList{QStringLiteral("SN1:1"), QStringLiteral("SN1:2"), QStringLiteral("SN1:4"),
                                  QStringLiteral("SN1:8"), QStringLiteral("SN2:1")}));
    EXPECT_FALSE(manager->isWorking());
    EXPECT_EQ(log.count(QStringLiteral("fota is idle...")), 1);
    // Idle, a reset empties the pending list; the default step only ends.
    manager->resetTask({}, {}, nullptr);
    EXPECT_TRUE(manager->sessions().isEmpty());
    manager->setOperationFactory({});
    EXPECT_TRUE(manager->startDirectly(QStringLiteral("SN3"), FOTAManager::StepCheckIn, nullptr, false));
    EXPECT_TRUE(waitIdle());
}

TEST_F(FOTAManagerTest, aDirectStartQueuesCheckInDownloadAndFlashAndMayCancelWhatIsQueued)
{
    RecordingFOTADelegate first;
    RecordingFOTADelegate second;
    OBLTestGate gate;
    std::mutex delegatesMutex;
    QList<const FOTAManagerDelegate*> delegates;
    scriptSteps([&](ScriptedStep& self) {
        {
            const std::scoped_lock lock(delegatesMutex);
            delegates.append(self.delegate());
        }
        if (self.serialNumber() == QLatin1String("SN1"))
            gate.pass();
    });
    const int every = FOTAManager::StepCheckIn | FOTAManager::StepDownload | FOTAManager::StepFlash |
                      FOTAManager::StepReport;
    EXPECT_TRUE(manager->startDirectly(QStringLiteral("SN1"), every, &first, true));
    gate.waitEntered();
    EXPECT_EQ(manager->operationCount(), 3) << "no report step in a direct start";
    EXPECT_TRUE(manager->startDirectly(QStringLiteral("SN2"), FOTAManager::StepDownload, &second, true));
    EXPECT_EQ(manager->delegate(), &second);
    gate.open();
    ASSERT_TRUE(waitIdle());
    // The running check-in sees its cancel; the other two never ran.
    EXPECT_EQ(ran(), (QStringList{QStringLiteral("SN1:1"), QStringLiteral("SN2:2")}));
    EXPECT_EQ(delegates, (QList<const FOTAManagerDelegate*>{&first, &second}));
}

TEST_F(FOTAManagerTest, resetTaskHandsItsDelegateToQueuedStepsAndClearDropsIt)
{
    RecordingFOTADelegate receiver;
    OBLTestGate gate;
    std::vector<std::shared_ptr<FOTAOperation>> made;
    manager->setOperationFactory([&](const QString& serialNumber, int step, const QVariantMap&) {
        auto operation = std::make_shared<ScriptedStep>(serialNumber, step, [&gate](ScriptedStep& self) {
            if (self.step() == FOTAManager::StepCheckIn)
                gate.pass();
        });
        made.push_back(operation);
        return operation;
    });
    manager->addSession(QStringLiteral("SN1"), FOTAManager::StepCheckIn | FOTAManager::StepDownload);
    ASSERT_TRUE(manager->start());
    gate.waitEntered();
    manager->cancel();
    EXPECT_TRUE(manager->isCancel());

    manager->resetTask(QStringLiteral("SN1"), {}, &receiver);
    EXPECT_FALSE(manager->isCancel());
    EXPECT_EQ(manager->delegate(), &receiver);
    // Working: the pending list stays.
    EXPECT_EQ(manager->sessions().size(), 1);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->delegate(), &receiver);

    OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(Clear_FOTAOperation_Delegate));
    EXPECT_EQ(made[0]->delegate(), nullptr);
    gate.open();
    ASSERT_TRUE(waitIdle());
}

TEST_F(FOTAManagerTest, aStepsProgressReachesTheDelegateAndBothWindowsOnTheMainThread)
{
    RecordingFOTADelegate receiver;
    manager->setOperationFactory([](const QString& serialNumber, int step, const QVariantMap&) {
        return std::make_shared<ScriptedStep>(serialNumber, step, [](ScriptedStep& self) {
            self.reportDownloadProgress(0);
            self.reportDownloadProgress(60);
            self.reportFlashProgress(100);
        });
    });
    int posts = 0;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QString::fromLatin1(FOTA_RefershProgress_Notification), [&](const OBLNotification&) { ++posts; },
        OBLNotificationCenter::Delivery::MainThread);
    ASSERT_TRUE(manager->startDirectly(QStringLiteral("SN1"), FOTAManager::StepDownload, &receiver, true));
    ASSERT_TRUE(waitIdle());
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);

    EXPECT_EQ(receiver.calls(), (QStringList{QStringLiteral("download(SN1,0)"), QStringLiteral("download(SN1,60)"),
                                             QStringLiteral("flash(SN1,100)")}));
    EXPECT_TRUE(receiver.allOnMainThread());
    EXPECT_EQ(posts, 3);
    // The summary state moved each post to the windows, shown or not.
    for (const std::shared_ptr<QVFOTAWindowViewController>& window : bothWindows()) {
        EXPECT_EQ(window->progressValue(), 100);
        // Each window names its own flash.
        const bool repair = window == summary->repairVC();
        EXPECT_EQ(window->progressText(),
                  repair ? OBLLocalization::localizedString(QStringLiteral("Device_Repairing"), {}, QStringLiteral("Repairing..."))
                         : OBLLocalization::localizedString(QStringLiteral("Device_Upgrading"), {}, QStringLiteral("Upgrading")));
    }
}

TEST_F(FOTAManagerTest, aFlashAsksOnTheMainThreadWhetherPhoneTasksMayBeCancelled)
{
    registry->setOsModeType(FOTADeviceMgr::OsModeNormal);
    const auto task = std::make_shared<HeldPhoneTask>();
    OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task);
    task->gate.waitEntered();

    const struct
    {
        const char* name;
        bool shown;
        int answer;
        bool goesOn;
        bool asks;
    } cases[] = {{"hidden window", false, 1, false, false},
                 {"the user keeps the tasks", true, 0, false, true},
                 {"the user cancels them", true, 1, true, true}};
    const auto window = summary->upgradeVC();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter->answer(QVFOTAWindowViewController::conflictBoxKey, c.answer);
        const size_t boxesBefore = boxKeys().size();
        std::atomic<int> answer{-1};
        manager->setOperationFactory([&answer](const QString& serialNumber, int step, const QVariantMap&) {
            return std::make_shared<ScriptedStep>(serialNumber, step, [&answer](ScriptedStep& self) {
                answer = self.askCanGoOnWithoutOtherProcess() ? 1 : 0;
            });
        });
        const auto ask = [&] {
            manager->startDirectly(QStringLiteral("SN1"), FOTAManager::StepFlash, window.get(), true);
            // The main thread turns (and answers) while the step waits.
            EXPECT_TRUE(waitIdle());
        };
        if (c.shown)
            whileShown(window, [&](QDialog&) { ask(); });
        else
            ask();
        EXPECT_EQ(answer.load(), c.goesOn ? 1 : 0);
        EXPECT_EQ(boxKeys().size() - boxesBefore, c.asks ? 1u : 0u);
        EXPECT_EQ(task->isCancelled(), c.goesOn);
    }
    task->gate.open();
    OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
    // Without any phone task there is nothing to ask.
    EXPECT_TRUE(window->canGoOnWithoutOtherProcess(QStringLiteral("SN1")));
}
