#pragma once
// What the media operations' send tests share: the state pool's library and
// folder phone after a full pass, the application task queue held at a
// gate so the hand-overs are read off the waiting transfer operation, and
// a presenter answering the refusal boxes.
#include "MapPoolTestSupport.h"

#include "DCLogCapture.h"
#include "IndicatorOp.h"
#include "OBLLocalization.h"
#include "OBLSingleton.h"
#include "OBLSpinUntil.h"
#include "OBLTaskQueue.h"
#include "OBLTestGate.h"
#include "PCDeviceMedia.h"
#include "PCDeviceTask.h"
#include "PCMediaOperation.h"
#include "PCMediaTaskQueue.h"
#include "QVOBLTask.h"

#include <atomic>

namespace mediasendtest {

using namespace mappooltest;

struct HandOver
{
    qint32 type = PCDeviceTaskTypeNone;
    QVariantMap task;

    PCSyncDevicePtr device() const { return task.value(PCDeviceTaskKey::device).value<PCSyncDevicePtr>(); }
    QList<PCDeviceMediaPtr> records(const QString& key) const
    {
        return task.value(key).value<QList<PCDeviceMediaPtr>>();
    }
    QStringList ids(const QString& key) const
    {
        QStringList out;
        for (const PCDeviceMediaPtr& record : records(key))
            out.append(record->mediaID());
        return out;
    }
};

// A library task that counts the pauses and resumes it is asked for while
// it waits at its gate.
class CountingLibraryTask : public QVOBLTask
{
public:
    void interrupt(bool pause) override { (pause ? pauses : resumes)++; }
    std::atomic<int> pauses{0};
    std::atomic<int> resumes{0};
    OBLTestGate gate;

protected:
    void main() override { gate.pass(); }
};

inline QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

class MediaSendTest : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        pool()->updateAllMediasMapStatus();
        NotificationLog::settle();
        blocker = std::make_shared<OBLTestGate>();
        OBLTaskQueue::sharedOBLTaskQueue()->addOperation(
            std::make_shared<OBLOperation>([gate = blocker] { gate->pass(); }));
        blocker->waitEntered();
        operation = PCMediaOperation::sharedPCMediaOperation();
        freshPresenter();
    }

    // A presenter that answers the refusal boxes with OK.
    void freshPresenter()
    {
        presenter = OBLScriptedPresenter::install();
        for (const char* message : {"DEVICE_NO_SPACE", "DEVICE_CONNECTING_WARN"})
            presenter->answer(text(message), 1);
    }

    void TearDown() override
    {
        blocker->open();
        EXPECT_TRUE(waitForQueue());
        MapPoolTest::TearDown();
    }

    static bool waitForQueue()
    {
        QElapsedTimer limit;
        limit.start();
        while (!OBLTaskQueue::sharedOBLTaskQueue()->operations().empty()) {
            if (limit.elapsed() > 30000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            OBLMainThread::runPending();
        }
        return true;
    }

    // A send is decided on the main thread once the phone's storage figures
    // are in: its task or its box comes then.
    void decided() const
    {
        EXPECT_TRUE(obltest::spinUntil([this] { return operation->dropsDeciding() == 0; }));
    }

    // The tasks handed over since the last call, taken off the transfer
    // operation that waits behind the gate.
    QList<HandOver> takeHandOvers()
    {
        decided();
        QList<HandOver> out;
        const auto op = PCDeviceTask::sharedPCDeviceTask()->deviceTaskOp()->op();
        if (!op || op == lastOp)
            return out;
        lastOp = op;
        for (;;) {
            HandOver handOver;
            handOver.type = op->nextTask(&handOver.task);
            if (handOver.type == PCDeviceTaskTypeNone)
                break;
            out.append(handOver);
        }
        return out;
    }

    void setFreeSize(quint64 freeSize)
    {
        device->setStorages({{QStringLiteral("internalStorage"), kMount, phoneFolder, 1u << 30, freeSize}});
    }

    QStringList boxes() const
    {
        decided();
        QStringList out;
        for (const auto& request : presenter->requests())
            out.append(request.title + u'|' + request.key);
        return out;
    }

    static QString box(const char* title, const char* message) { return text(title) + u'|' + text(message); }

    std::shared_ptr<OBLTestGate> blocker;
    std::shared_ptr<PCMediaOperation> operation;
    std::shared_ptr<IndicatorOp> lastOp;
};

} // namespace mediasendtest
