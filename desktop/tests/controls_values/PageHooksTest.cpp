// What every page answers by default, the file type of a URL, and the end
// of a sync reaching a page on the main thread once no sync is queued.
#include "DCUTTypeSupport.h"
#include "HubrixNotifications.h"
#include "OBLManualClock.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLTemporaryHome.h"
#include "OBLViewController.h"
#include "QVMainViewController.h"
#include "QueueTestSupport.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A page that hears the end of a sync, and on which thread.
class SyncPage : public OBLViewController
{
public:
    std::atomic<int> finished{0};
    std::atomic<bool> onMainThread{true};
    void notifySyncFinished(const OBLNotification&) override
    {
        if (!OBLMainThread::isMainThread())
            onMainThread = false;
        ++finished;
    }
};

} // namespace

TEST(controlsValuesHooks, aPlainControllerTakesEveryHookAndAnswersSearchesWithTrue)
{
    const auto plain = OBLViewController::make<OBLViewController>();
    const OBLNotification notification(QStringLiteral("PC_NOTIFICATION_MUSICREFRESHED"));
#define SEND_HANDDOWN(name) plain->name(notification);
    OBL_VIEW_HANDDOWNS(SEND_HANDDOWN)
#undef SEND_HANDDOWN
    plain->notifyDeviceAPKReady(std::any());
    plain->notifyDeviceAPKReady(std::make_any<int>(7));
    plain->doAction(0);
    plain->doAction(~quint64(0));
    plain->viewCtrlWillAppear();
    plain->viewCtrlWillDisappear();
    EXPECT_TRUE(plain->search(QStringLiteral("abba")));
    EXPECT_TRUE(plain->search(QString()));
    EXPECT_TRUE(plain->cancelSearch());
    EXPECT_FALSE(plain->isViewLoaded());
}

TEST(controlsValuesHooks, theFileTypeComesFromThePathsExtension)
{
    struct Case
    {
        QUrl url;
        const char* type;
    } cases[] = {
        {QUrl::fromLocalFile(QStringLiteral("/pictures/beach.png")), "image/png"},
        {QUrl::fromLocalFile(QStringLiteral("/pictures/BEACH.JPG")), "image/jpeg"},
        {QUrl::fromLocalFile(QStringLiteral("/music/song.mp3")), "audio/mpeg"},
        {QUrl(QStringLiteral("file:///pictures/beach.png?x=1#y")), "image/png"},
        {QUrl::fromLocalFile(QStringLiteral("/not/there/notes")), "application/octet-stream"},
        {QUrl::fromLocalFile(QStringLiteral("/a.folder/notes.zzzunknown")), "application/octet-stream"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DCUTTypeSupport::getUTType(c.url), QString::fromLatin1(c.type)) << c.url.toString().toStdString();
}

class controlsValuesSyncHook : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        QVMainViewController::setMonitorsDevicesOnLoad(false);
    }
    void TearDown() override
    {
        OBLTaskQueue::sharedOBLTaskQueue()->cancelAllOperations();
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
        OBLHomeTest::TearDown();
    }
};

TEST_F(controlsValuesSyncHook, aSyncEndReachesThePageOnTheMainThreadOnceTheSyncLeftTheQueueAndThePosterReturnsAtOnce)
{
    const auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    const auto root = OBLViewController::make<QVMainViewController>();
    const auto page = OBLViewController::make<SyncPage>();
    root->setCenterVC(page);

    for (const bool fromWorker : {true, false}) {
        const auto gate = std::make_shared<queuetest::Gate>();
        // Should a check fail, the sync ends; the root's going wakes its wait.
        struct Release
        {
            std::shared_ptr<queuetest::Gate> gate;
            ~Release() { gate->open(); }
        } const release{gate};
        OBLTaskQueue::sharedOBLTaskQueue()->addOperation(
            std::make_shared<queuetest::GatedTask>(QVOBLTask::TaskTypeSyncing, gate));
        gate->waitEntered();
        ASSERT_TRUE(QVMainViewController::isSync());

        const int before = page->finished;
        std::atomic<bool> returned{false};
        const auto post = [&returned] {
            OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATIONSYNCFINISHED));
            returned = true;
        };
        // The poster returns while the sync is still queued and the clock
        // stands still. Should it wait instead, the check fails and the
        // poster is let go (clock interrupted) before it is joined.
        std::thread poster;
        struct Join
        {
            std::thread& thread;
            std::shared_ptr<OBLManualClock> clock;
            ~Join()
            {
                if (thread.joinable()) {
                    clock->interruptAll();
                    thread.join();
                }
            }
        } const join{poster, clock};
        if (fromWorker)
            poster = std::thread(post);
        else
            post();
        ASSERT_TRUE(queuetest::spinUntil([&] { return returned.load(); })) << fromWorker;
        if (poster.joinable())
            poster.join();
        ASSERT_TRUE(clock->waitForPendingWaits(1)) << fromWorker;
        clock->advance(std::chrono::milliseconds(300));
        ASSERT_TRUE(clock->waitForPendingWaits(1)) << fromWorker; // still syncing: it looks again
        queuetest::settle();
        EXPECT_EQ(page->finished, before) << fromWorker;

        gate->open();
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
        clock->advance(std::chrono::milliseconds(300));
        ASSERT_TRUE(queuetest::spinUntil([&] { return page->finished == before + 1; })) << fromWorker;
        EXPECT_TRUE(page->onMainThread) << fromWorker;
    }
}
