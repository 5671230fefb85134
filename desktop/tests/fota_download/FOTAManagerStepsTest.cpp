// The task manager on its real queues and the engine's steps: start while a
// job runs, the task list queued again, an offer-less job of all steps,
// direct starts beside a download, cancel during a download, the report
// step, and the questions once the page's delegate is gone.
#include "FotaDownloadTestSupport.h"

#include "FOTAOperation.h"
#include "OBLNotificationCenter.h"
#include "OBLTaskQueue.h"
#include "OBLTestGate.h"
#include "QVOBLTask.h"

#include <atomic>

using namespace fotadownload;

namespace {

const QString kPhone = QStringLiteral("SN0001");
const QString kOther = QStringLiteral("SN0002");

QString enter(const QString& key, int type)
{
    return QStringLiteral("fotaOperation enter: devSn(%1),type(%2)...").arg(FOTAServiceSettings::masked(key)).arg(type);
}
QString leave(const QString& key, int type)
{
    return QStringLiteral("fotaOperation leave: devSn(%1),type(%2)...").arg(FOTAServiceSettings::masked(key)).arg(type);
}

// A real step that waits at a gate before it runs, and may ask its
// questions once through.
class GatedStep : public FOTAOperation
{
public:
    GatedStep(const QString& key, int step, OBLTestGate* gate) : FOTAOperation(key, step), m_gate(gate) {}
    std::atomic<int> withoutOtherProcess{-1};
    std::atomic<int> withError{-1};
    bool asks = false;

protected:
    void main() override
    {
        if (m_gate)
            m_gate->pass();
        if (asks) {
            withoutOtherProcess = canGoOnWithoutOtherProcess(serialNumber()) ? 1 : 0;
            withError = canGoOnWithError(serialNumber(), 7) ? 1 : 0;
        }
        FOTAOperation::main();
    }

private:
    OBLTestGate* m_gate;
};

class RecordingManagerDelegate : public FOTAManagerDelegate
{
public:
    void downloadProgress(const QString&, unsigned) override { ++calls; }
    void flashProgress(const QString&, unsigned) override { ++calls; }
    bool canGoOnWithoutOtherProcess(const QString&) override
    {
        ++calls;
        return false;
    }
    bool canGoOnWithError(const QString&, int) override
    {
        ++calls;
        return false;
    }
    std::atomic<int> calls{0};
};

class PhoneTask : public QVOBLTask
{
public:
    PhoneTask() : QVOBLTask(TaskTypeSendToPhone) {}
    OBLTestGate gate;

protected:
    void main() override { gate.pass(); }
};

class FOTAManagerStepsTest : public FotaTest
{
protected:
    bool waitIdle()
    {
        return spin([&] { return manager->operationCount() == 0 && manager->checkinOperationCount() == 0; });
    }
    // The first step of the phone on the step queue waits at the gate.
    void holdFirstStep(OBLTestGate& gate, const QString& key)
    {
        manager->setOperationFactory([&gate, key, held = std::make_shared<std::atomic<bool>>(false)](
                                         const QString& serialNumber, int step, const QVariantMap&) {
            const bool hold = serialNumber == key && !held->exchange(true);
            return std::make_shared<GatedStep>(serialNumber, step, hold ? &gate : nullptr);
        });
    }
    // The phone downloads on the step queue, its transfer held open.
    void downloadHeld(const QString& key)
    {
        offerPackage(QStringLiteral("held.zip"));
        server.enqueue(stalledReply());
        record.seed(key, 20);
        ASSERT_TRUE(manager->startDirectly(key, FOTAManager::StepDownload, nullptr, true));
        ASSERT_TRUE(spin([&] { return record.status(key) == 3; }));
        ASSERT_EQ(manager->currentOperDevSN(), key);
        ASSERT_EQ(manager->currentOperType(), int(FOTAManager::StepDownload));
    }
};

} // namespace

TEST_F(FOTAManagerStepsTest, startRefusesWhileAJobRunsAndQueuesTheListAgainAfterIt)
{
    OBLTestGate gate;
    holdFirstStep(gate, kPhone);
    DCLogCapture log;
    manager->resetTask({}, {}, nullptr);
    ASSERT_TRUE(manager->addSession(kPhone, FOTAManager::StepCheckIn));
    ASSERT_TRUE(manager->start());
    gate.waitEntered();
    EXPECT_TRUE(manager->isWorking());
    // Added while the job runs: queued by the next start, not this one.
    manager->addSession(kOther, FOTAManager::StepCheckIn);
    EXPECT_FALSE(manager->start());
    EXPECT_EQ(log.count(QStringLiteral("opeation is running!")), 1);
    gate.open();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(log.count(enter(kPhone, 1)), 1);
    EXPECT_EQ(log.count(enter(kOther, 1)), 0);

    // Not emptied by the start: twice without a reset queues it twice.
    EXPECT_TRUE(manager->start());
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(manager->start());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(log.count(enter(kPhone, 1)), 3);
    EXPECT_EQ(log.count(enter(kOther, 1)), 2);
    log.clear();
    EXPECT_FALSE(manager->isWorking());
    EXPECT_EQ(log.count(QStringLiteral("fota is idle...")), 1);
}

TEST_F(FOTAManagerStepsTest, aJobOfEveryStepWithoutAnOfferEndsAfterTheCheckIn)
{
    DCLogCapture log;
    manager->addSession(kPhone, FOTAManager::StepCheckIn | FOTAManager::StepDownload | FOTAManager::StepFlash);
    manager->addSession(kPhone, FOTAManager::StepReport);
    ASSERT_TRUE(manager->start());
    ASSERT_TRUE(waitIdle());
    for (const int type : {1, 2, 4, 8}) {
        EXPECT_EQ(log.count(enter(kPhone, type)), 1) << type;
        EXPECT_EQ(log.count(leave(kPhone, type)), 1) << type;
    }
    EXPECT_EQ(log.count(QStringLiteral("download process exit becuase invalid status(0).")), 1);
    EXPECT_TRUE(record.history().isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(manager->currentOperDevSN().isNull());
    EXPECT_EQ(manager->currentOperType(), 0);
}

TEST_F(FOTAManagerStepsTest, aDirectStartWithoutCancelQueuesOnlyBesideADownloadOfAnotherPhone)
{
    DCLogCapture log;
    // Idle.
    EXPECT_TRUE(manager->startDirectly(kOther, FOTAManager::StepCheckIn, nullptr, false));
    EXPECT_EQ(manager->operationCount() + manager->checkinOperationCount(), 0);
    // Checking in.
    OBLTestGate gate;
    holdFirstStep(gate, kPhone);
    ASSERT_TRUE(manager->startDirectly(kPhone, FOTAManager::StepCheckIn, nullptr, true));
    gate.waitEntered();
    EXPECT_TRUE(manager->startDirectly(kOther, FOTAManager::StepCheckIn, nullptr, false));
    EXPECT_EQ(manager->checkinOperationCount(), 0);
    gate.open();
    ASSERT_TRUE(waitIdle());
    manager->setOperationFactory({});

    downloadHeld(kPhone);
    // Downloading the same phone.
    EXPECT_TRUE(manager->startDirectly(kPhone, FOTAManager::StepCheckIn, nullptr, false));
    EXPECT_EQ(manager->checkinOperationCount(), 0);
    // Downloading another phone: its check-in runs beside the download.
    EXPECT_TRUE(manager->startDirectly(kOther, FOTAManager::StepCheckIn, nullptr, false));
    ASSERT_TRUE(spin([&] { return log.count(leave(kOther, 1)) == 1; }));
    EXPECT_EQ(record.status(kPhone), 3);
    EXPECT_EQ(manager->currentOperDevSN(), kPhone);
}

TEST_F(FOTAManagerStepsTest, aCancelDuringADownloadPausesItThenEndsItFailed)
{
    downloadHeld(kPhone);
    record.clear();
    manager->cancel();
    EXPECT_TRUE(manager->isCancel());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(record.history(), (QList<int>{20, 5}));
    EXPECT_EQ(record.reports(), QStringList{QStringLiteral("Download cancel:0")});
    // The partial file stays for the next transfer.
    EXPECT_TRUE(QFileInfo::exists(packagePath(QStringLiteral("held.zip.temp"))));
    EXPECT_FALSE(QFileInfo::exists(packagePath(QStringLiteral("held.zip"))));
}

TEST_F(FOTAManagerStepsTest, withItsDelegateClearedAStepsQuestionsAreAnsweredWithoutIt)
{
    RecordingManagerDelegate page;
    const auto phoneTask = std::make_shared<PhoneTask>();
    const struct
    {
        const char* name;
        bool phoneTaskRuns;
        int withoutOtherProcess;
    } cases[] = {{"nothing else runs", false, 1}, {"a phone task runs", true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.phoneTaskRuns) {
            OBLTaskQueue::sharedOBLTaskQueue()->addOperation(phoneTask);
            phoneTask->gate.waitEntered();
        }
        OBLTestGate gate;
        std::shared_ptr<GatedStep> step;
        manager->setOperationFactory([&](const QString& serialNumber, int type, const QVariantMap&) {
            step = std::make_shared<GatedStep>(serialNumber, type, &gate);
            step->asks = true;
            return step;
        });
        manager->resetTask({}, {}, &page);
        manager->addSession(kPhone, FOTAManager::StepReport);
        ASSERT_TRUE(manager->start());
        gate.waitEntered();
        EXPECT_EQ(step->delegate(), &page);
        OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(Clear_FOTAOperation_Delegate));
        EXPECT_EQ(step->delegate(), nullptr);
        gate.open();
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(step->withoutOtherProcess.load(), c.withoutOtherProcess);
        EXPECT_EQ(step->withError.load(), 1);
        EXPECT_EQ(page.calls.load(), 0);
    }
    phoneTask->gate.open();
    OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
}
