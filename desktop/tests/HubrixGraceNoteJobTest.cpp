#include "AdbRunner.h"
#include "HubrixAppDelegate.h"
#include "HubrixNotifications.h"
#include "OBLManualClock.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "PCGracenoteContext.h"
#include "PCGracnoteTaskRunner.h"
#include "QueueTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

PCMusiceNode song(const char* id)
{
    return {QString::fromLatin1(id), QStringLiteral("/music/") + QString::fromLatin1(id) + QStringLiteral(".mp3")};
}

QStringList ids(const QList<PCMusiceNode>& nodes)
{
    QStringList list;
    for (const auto& node : nodes)
        list.append(node.musicID);
    return list;
}

// A recognition context whose set-up never runs.
class ManualContext : public PCGracenoteContext
{
public:
    void initialize() override {}
};

} // namespace

TEST(desktopHubrixGraceNoteJob, workListRules)
{
    struct Case
    {
        const char* name;
        QSet<QString> already;
        QList<PCMusiceNode> playlists;
        QList<PCMusiceNode> all;
        QStringList expected;
    };
    const Case cases[] = {
        {"playlist songs first, then the rest", {}, {song("c"), song("a")}, {song("a"), song("b"), song("c")},
         {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}},
        {"songs that need nothing are left out", {QStringLiteral("b")}, {song("b")}, {song("a"), song("b")},
         {QStringLiteral("a")}},
        {"each media ID once", {}, {song("a"), song("a")}, {song("a"), song("a")}, {QStringLiteral("a")}},
        {"nothing to do", {QStringLiteral("a")}, {}, {song("a")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto work = PCGracnoteTaskRunner::gnWorkList(c.already, c.playlists, c.all, [] { return false; });
        ASSERT_TRUE(work.has_value());
        EXPECT_EQ(ids(*work), c.expected);
    }
}

TEST(desktopHubrixGraceNoteJob, aTaskQueuedWhileTheListIsBuiltEndsTheJob)
{
    int asked = 0;
    const auto work = PCGracnoteTaskRunner::gnWorkList({}, {song("a"), song("b")}, {song("c")}, [&] { return ++asked == 3; });
    EXPECT_FALSE(work.has_value());
    EXPECT_EQ(asked, 3);
}

TEST(desktopHubrixGraceNoteJob, waitsForTheRecognizerOnTheClockAndStopsForGood)
{
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    auto context = std::make_shared<ManualContext>();
    OBLSingleton<PCGracenoteContext>::replace(context);
    HubrixAppDelegate delegate;

    // Not initialised: the job looks again every second.
    std::atomic<bool> ended{false};
    std::thread job([&] {
        delegate.getGn();
        ended = true;
    });
    ASSERT_TRUE(clock->waitForPendingWaits(1));
    clock->advance(1s);
    ASSERT_TRUE(clock->waitForPendingWaits(1));
    EXPECT_FALSE(ended.load());
    // The application closes meanwhile: the job ends at its next look.
    delegate.setAppClosing(true);
    clock->advance(1s);
    job.join();
    EXPECT_FALSE(delegate.isRuningGN());
}

// What this proves is the job's running and cancel flags around the
// thumbnail update, and that a stopped job is not started again. It does not
// prove a hand-over: the recogniser behind the context takes no songs yet, so
// nothing is handed over and nothing here looks. The music identification
// work makes the job real; its test then checks what is handed over, once.
TEST(desktopHubrixGraceNoteJob, theJobsFlagsFollowTheThumbnailUpdateAndAStoppedJobStaysStopped)
{
    // The job reads the media database and the media store.
    const OBLTemporaryHome home;
    OBLSingleton<PCGracenoteContext>::replace(std::make_shared<PCGracenoteContext>());
    PCGracenoteContext::sharedPCGracenoteContext()->initialize();
    ASSERT_TRUE(queuetest::spinUntil([] { return PCGracenoteContext::sharedPCGracenoteContext()->isInitialized(); }));
    HubrixAppDelegate delegate;
    delegate.applicationWillFinishLaunching();

    const auto center = OBLNotificationCenter::defaultCenter();
    center->post(QString::fromLatin1(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_STARTED));
    delegate.waitForBackgroundWork();
    EXPECT_TRUE(delegate.isRuningGN());
    EXPECT_FALSE(delegate.isCancelGN());

    center->post(QString::fromLatin1(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_FINISHED));
    EXPECT_FALSE(delegate.isRuningGN());
    EXPECT_TRUE(delegate.isCancelGN());

    // A thumbnail update that starts again does not restart the job.
    center->post(QString::fromLatin1(PC_NOTIFICATION_BACKGROUNDUPDATETHUMBNAIL_STARTED));
    delegate.waitForBackgroundWork();
    EXPECT_FALSE(delegate.isRuningGN());
    EXPECT_TRUE(delegate.isCancelGN());
}

TEST(desktopHubrixGraceNoteJob, aClosedStoreEndsTheJobBeforeTheHandOver)
{
    const OBLTemporaryHome home;
    // The quit ends the debug bridge's server: not the machine's own.
    AdbRunner::initAdbState(AdbRunner::adbPathAosKey, QStringLiteral("/usr/bin/true"));
    AdbRunner::initAdbState(AdbRunner::adbPathRuvKey, QStringLiteral("/usr/bin/true"));
    OBLSingleton<PCGracenoteContext>::replace(std::make_shared<PCGracenoteContext>());
    PCGracenoteContext::sharedPCGracenoteContext()->initialize();
    ASSERT_TRUE(queuetest::spinUntil([] { return PCGracenoteContext::sharedPCGracenoteContext()->isInitialized(); }));
    HubrixAppDelegate delegate;
    delegate.touchDownControl(); // closes the store (and shuts the recogniser down)
    PCGracenoteContext::sharedPCGracenoteContext()->initialize();
    ASSERT_TRUE(queuetest::spinUntil([] { return PCGracenoteContext::sharedPCGracenoteContext()->isInitialized(); }));
    delegate.getGn();
    EXPECT_FALSE(delegate.isRuningGN());
}
