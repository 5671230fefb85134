// A phone's own requests to start and stop a synchronisation: refused while
// a task runs or another phone synchronises, started when the phone may,
// ignored for a phone not listed.
#include "SyncDeviceTestSupport.h"

#include "OBLScriptedPresenter.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceSyncRequest.h"
#include "PCSyncDevice.h"
#include "QueueTestSupport.h"

#include <gtest/gtest.h>

using namespace syncdevice;

namespace {

const QString kWaitText = QStringLiteral("Please wait for Orbilo to finish importing and then try again.");
const QString kSendWaitText = QStringLiteral("Please wait for Orbilo to finish sending to the phone and then try again.");
const QString kSending = QStringLiteral("Sending \u201cbeach.jpg\u201d.");

std::shared_ptr<PCSyncDevice> listed(quint32 pid, qint32 state)
{
    auto phone = std::make_shared<PCSyncDevice>(phoneWithStorage(10, 100, pid));
    phone->setDeviceState(state);
    return phone;
}

QStringList stopsOf(const PCSyncDevice& phone)
{
    return std::static_pointer_cast<ScriptedDevice>(phone.device())->callsOf(QStringLiteral("syncStopped"));
}

} // namespace

class desktopDeviceSyncRequest : public OBLHomeTest
{
};

TEST_F(desktopDeviceSyncRequest, theRequestIsAnsweredByStateQueueAndList)
{
    const auto presenter = OBLScriptedPresenter::install();
    presenter->answer(kWaitText, 1);
    presenter->answer(kSendWaitText, 1);
    struct Case
    {
        const char* name;
        qint32 requesterState;
        qint32 otherState;
        int taskQueued; // 0 none, else the task's type
        bool listedRequester;
        qint32 requesterStateAfter;
        int requesterStops;
        int otherStops;
        bool failedRelayed; // for the other phone
        bool boxShown;
    };
    const QList<Case> cases{
        {"mounted phone starts", 3, 3, 0, true, 4, 0, 0, false, false},
        {"task queued", 3, 3, 3, true, 3, 1, 0, false, true},
        // The box names what a send sends.
        {"send queued", 3, 3, QVOBLTask::TaskTypeSendToPhone, true, 3, 1, 0, false, true},
        {"another phone syncing", 3, 4, 0, true, 3, 0, 1, true, false},
        {"another phone syncing playlists", 3, 5, 3, true, 3, 0, 1, true, false},
        {"ready but not mounted", 2, 3, 0, true, 2, 1, 0, false, false},
        {"not listed", 3, 3, 0, false, 3, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto requester = listed(0x7E01, c.requesterState);
        const auto other = listed(0x7E02, c.otherState);
        QList<std::shared_ptr<PCSyncDevice>> phones{other};
        if (c.listedRequester)
            phones.append(requester);
        QList<std::shared_ptr<PCSyncDevice>> failed;
        const std::size_t boxesBefore = presenter->requests().size();
        {
            auto gate = std::make_shared<queuetest::Gate>();
            std::shared_ptr<queuetest::GatedTask> task;
            if (c.taskQueued != 0) {
                task = std::make_shared<queuetest::GatedTask>(
                    c.taskQueued, gate, c.taskQueued == QVOBLTask::TaskTypeSendToPhone ? kSending : QString());
                OBLTaskQueue::sharedOBLTaskQueue()->addOperation(task);
                gate->waitEntered();
            }
            PCDeviceSyncRequest::deviceSyncStarted(requester->device(), phones,
                                                   [&](const auto& phone) { failed.append(phone); });
            gate->open();
            OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
        }
        EXPECT_EQ(requester->deviceState(), c.requesterStateAfter);
        EXPECT_EQ(stopsOf(*requester).size(), c.requesterStops);
        EXPECT_EQ(stopsOf(*other).size(), c.otherStops);
        for (const QString& call : stopsOf(*requester) + stopsOf(*other))
            EXPECT_EQ(call, QStringLiteral("syncStopped(NO)"));
        EXPECT_EQ(failed, c.failedRelayed ? QList<std::shared_ptr<PCSyncDevice>>{other}
                                          : QList<std::shared_ptr<PCSyncDevice>>{});
        const auto requests = presenter->requests();
        ASSERT_EQ(requests.size(), boxesBefore + (c.boxShown ? 1 : 0));
        if (c.boxShown) {
            EXPECT_EQ(requests.back().title, QStringLiteral("Unable to synchronise"));
            const bool send = c.taskQueued == QVOBLTask::TaskTypeSendToPhone;
            EXPECT_EQ(requests.back().text, send ? kSendWaitText + QStringLiteral("\n\n") + kSending : kWaitText);
            EXPECT_EQ(requests.back().key, send ? kSendWaitText : kWaitText);
        }
    }
}

TEST_F(desktopDeviceSyncRequest, aStopRequestReachesOnlyASynchronisingListedPhone)
{
    for (qint32 state : {0, 1, 2, 3, 4, 5}) {
        const auto phone = listed(0x7E01, state);
        QList<std::shared_ptr<PCSyncDevice>> stopped;
        const auto relay = [&](const auto& p) { stopped.append(p); };
        PCDeviceSyncRequest::deviceSyncStopped(phone->device(), {}, relay);
        PCDeviceSyncRequest::deviceSyncStopped(phone->device(), {phone}, relay);
        EXPECT_EQ(stopped.size(), state == 4 ? 1 : 0) << state;
    }
}
