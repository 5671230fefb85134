#include "IdentifyFixtures.h"
#include "PCGracenoteContext.h"
#include "PCGracenoteTask.h"
#include "PCGracnoteTaskRunner.h"
#include "gnsdk_script.h"

#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "OBLSpinUntil.h"
#include "OBLTemporaryHome.h"

#include <QDir>

#include <gtest/gtest.h>

#include <thread>

using namespace identifytest;

namespace {

constexpr int kGuard = 120000;

QList<PCMusiceNode> songList(int count, bool mp3 = false)
{
    QList<PCMusiceNode> list;
    for (int i = 0; i < count; ++i) {
        const int song = i % kSongs;
        list.append({QStringLiteral("id%1").arg(i), mp3 ? songs()->mp3s[song] : songs()->wavs[song]});
    }
    return list;
}

std::vector<qsizetype> shares(const PCGracnoteTaskRunner& runner)
{
    std::vector<qsizetype> counts;
    for (const auto& task : runner.tasks())
        counts.push_back(task->musicArray().size());
    return counts;
}

bool cacheIsEmpty()
{
    return QDir(PCGracenoteTask::gracenoteCacheDirectory()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot);
}

class IdentificationTasks : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(songs(), nullptr);
        OBLHomeTest::SetUp();
        useCatalogue();
        gnsdk_script::reset();
        // The library's wait for a match has no deadline here.
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLManualClock>());
        context = std::make_shared<PCGracenoteContext>();
        OBLSingleton<PCGracenoteContext>::replace(context);
    }
    void TearDown() override
    {
        runner.reset();
        context->shutdown();
        OBLSingleton<PCGracenoteContext>::replace(nullptr);
        OBLSingleton<OBLClock>::replace(nullptr);
        gnsdk_script::reset();
        OBLHomeTest::TearDown();
    }
    void startContext()
    {
        context->initialize();
        context->waitingForInitializeFinished();
    }
    PCGracnoteTaskRunner& makeRunner(bool foreground, int from)
    {
        delegate.foreground = foreground;
        runner = std::make_unique<PCGracnoteTaskRunner>();
        runner->setDelegate(&delegate);
        runner->setGracenoteMgrFrom(from);
        return *runner;
    }

    std::shared_ptr<PCGracenoteContext> context;
    RecordingDelegate delegate;
    std::unique_ptr<PCGracnoteTaskRunner> runner;
};

} // namespace

TEST_F(IdentificationTasks, foregroundSongsAreSplitOverWorkers)
{
    startContext();
    struct Case
    {
        int songs;
        std::vector<qsizetype> shares;
    };
    const Case cases[] = {{5, {5}}, {19, {9, 10}}, {20, {5, 5, 5, 5}}, {21, {6, 6, 6, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.songs);
        PCGracnoteTaskRunner& manager = makeRunner(true, 1);
        ASSERT_TRUE(manager.startQueryChecked(songList(c.songs, true)));
        EXPECT_EQ(shares(manager), c.shares);
        manager.stopQuery();
        EXPECT_TRUE(manager.tasks().empty());
    }
    EXPECT_FALSE(makeRunner(true, 1).startQueryChecked({}));
}

TEST_F(IdentificationTasks, aBatchReportsEachSongAndOneEnd)
{
    startContext();
    PCGracnoteTaskRunner& manager = makeRunner(true, 1);
    const QList<PCMusiceNode> list = songList(6);
    ASSERT_TRUE(manager.startQueryChecked(list));
    ASSERT_TRUE(obltest::spinUntil([&] { return !delegate.finished().empty(); }, kGuard));
    EXPECT_EQ(delegate.received().size(), size_t(6));
    // Two workers: an end reaches the delegate only once none is querying.
    for (const auto& songs : delegate.finished())
        EXPECT_EQ(songs.size(), 3);
    manager.stopQuery();
    EXPECT_TRUE(cacheIsEmpty());
}

TEST_F(IdentificationTasks, aForegroundStartWithoutAUserHandleIsRefusedAtOnce)
{
    gnsdk_script::fail("gnsdk_manager_initialize", 1, GNSDKERR_NotInited);
    startContext();
    ASSERT_TRUE(context->isInitialized());
    ASSERT_FALSE(context->isUserHandleOK());
    PCGracnoteTaskRunner& manager = makeRunner(true, 1);
    const QList<PCMusiceNode> list = songList(3);
    EXPECT_TRUE(manager.startQueryChecked(list));
    EXPECT_TRUE(manager.tasks().empty());
    ASSERT_TRUE(obltest::spinUntil([&] { return !delegate.finished().empty(); }, kGuard));
    EXPECT_EQ(delegate.finished().front(), list);
    EXPECT_TRUE(delegate.received().empty());
}

TEST_F(IdentificationTasks, aStopDuringAMatchDeliversNothingMore)
{
    startContext();
    PCGracnoteTaskRunner& manager = makeRunner(true, 1);
    delegate.holdFirstResult();
    ASSERT_TRUE(manager.startQueryChecked(songList(4)));
    ASSERT_TRUE(delegate.waitUntilHeld());
    const auto worker = manager.tasks().front();
    std::thread stopper([&] { manager.stopQuery(); });
    // The first stage has turned the query off; the second waits for the
    // session the held result is in.
    ASSERT_TRUE(obltest::spinUntil([&] { return !worker->gracenote().isWorking(); }, kGuard));
    delegate.open();
    stopper.join();
    EXPECT_TRUE(manager.tasks().empty());
    // Whatever the stopped worker still posts finds nobody.
    OBLMainThread::runPending();
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate.received().size(), size_t(1));
    EXPECT_TRUE(delegate.finished().empty());
    EXPECT_TRUE(delegate.codes().empty());
}

TEST_F(IdentificationTasks, aPausedBackgroundRunStartsAgainBesideTheNextOne)
{
    startContext();
    PCGracnoteTaskRunner& manager = makeRunner(false, 2);
    delegate.pause = true;
    const QList<PCMusiceNode> first = songList(2, true);
    ASSERT_TRUE(manager.startQueryChecked(first));
    ASSERT_EQ(manager.tasks().size(), size_t(1));
    const auto paused = manager.tasks().front();
    ASSERT_TRUE(obltest::spinUntil([&] { return !paused->isQuerying(); }, kGuard));
    EXPECT_TRUE(paused->isStopQuerying());
    EXPECT_TRUE(delegate.finished().empty());

    delegate.pause = false;
    QList<PCMusiceNode> second;
    second.append({QStringLiteral("wav3"), songs()->wavs[3]});
    ASSERT_TRUE(manager.startQueryChecked(second));
    ASSERT_EQ(manager.tasks().size(), size_t(2));
    // Every song's end reaches the delegate: both of the paused run, from
    // its first, and the new one.
    ASSERT_TRUE(obltest::spinUntil([&] { return delegate.finished().size() + delegate.codes().size() == 3; }, kGuard));
    QStringList ended;
    for (const auto& list : delegate.finished())
        for (const PCMusiceNode& song : list)
            ended << song.musicID;
    ended.sort();
    EXPECT_EQ(ended, (QStringList{QStringLiteral("id0"), QStringLiteral("id1"), QStringLiteral("wav3")}));
    // The two MP3s are identified from their WAV copies, the WAV as it is.
    QStringList matched;
    for (const auto& track : delegate.received())
        matched << track.musicIdentify;
    matched.sort();
    EXPECT_EQ(matched.size(), 3) << qPrintable(matched.join(u' '));
    EXPECT_TRUE(matched.contains(QStringLiteral("wav3"))) << qPrintable(matched.join(u' '));
    manager.stopQuery();
    EXPECT_TRUE(cacheIsEmpty());
}

TEST_F(IdentificationTasks, stopFromAWorkersOwnThreadIsRefused)
{
    startContext();
    PCGracnoteTaskRunner& manager = makeRunner(true, 1);
    class StoppingDelegate : public RecordingDelegate
    {
    public:
        PCGracnoteTaskRunner* manager = nullptr;
        void gracenoteTaskReceived(bool cd, const GracenoteItem& track) override
        {
            manager->stopQuery(); // would wait for its own session
            RecordingDelegate::gracenoteTaskReceived(cd, track);
        }
    } stopping;
    stopping.manager = &manager;
    manager.setDelegate(&stopping);
    ASSERT_TRUE(manager.startQueryChecked(songList(2)));
    ASSERT_TRUE(obltest::spinUntil([&] { return !stopping.finished().empty(); }, kGuard));
    EXPECT_EQ(stopping.received().size(), size_t(2));
    EXPECT_EQ(manager.tasks().size(), size_t(1));
    manager.stopQuery();
}
