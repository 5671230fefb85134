// One PIM category on the manual clock: the calendar window and conflict
// rule handed to the bundle, the end at 100 %, the category's share of the
// progress, and a stop seen within one poll.
#include "DeviceSyncTestSupport.h"

#include "OBLManualClock.h"
#include "PCDeviceContents.h"

using namespace devicesync;

class PimStep : public DeviceSyncTest
{
protected:
    void SetUp() override
    {
        restartClock();
        DeviceSyncTest::SetUp();
        // Four groups: the music copy and the three PIM categories.
        setOption(0, 1, 0x02, 0);
        for (int index : {2, 3, 5})
            setOption(index, 1, defaultModule(index), 0x20);
        engine->syncTest();
        engine->deviceContents()->calcDeviceContents(*phone);
        ASSERT_EQ(engine->deviceContents()->syncGroups(), 4);
    }

    // 0.2 s before 15:30 local: the step configures after marking its row.
    void restartClock()
    {
        clock = std::make_shared<OBLManualClock>(QDateTime(QDate(2026, 7, 15), QTime(15, 29, 59, 800)).toUTC());
        OBLSingleton<OBLClock>::replace(clock);
    }

    // Runs the step of a row on a worker while the clock moves on.
    void runStep(int index, const std::function<void()>& atEachTurn = {})
    {
        std::atomic<bool> done{false};
        const auto row = phone->deviceMediaDataArray()[index];
        std::thread worker([&] {
            engine->syncDevicePIMStep(row, std::make_shared<PCSyncDeviceRecord>());
            done.store(true);
        });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done.load() && std::chrono::steady_clock::now() < limit) {
            // The clock moves only while the step waits on it: a step slowed
            // by a busy machine must read the times the test expects.
            if (!clock->waitForPendingWaits(1, std::chrono::milliseconds(20)))
                continue;
            if (atEachTurn)
                atEachTurn();
            clock->advance(std::chrono::milliseconds(100));
        }
        worker.join();
        ASSERT_TRUE(done.load());
    }

    std::shared_ptr<OBLManualClock> clock;
};

TEST_F(PimStep, windowAndRuleFollowTheRowsBits)
{
    const QDateTime twoWeeksBack(QDate(2026, 7, 1), QTime(0, 0));
    const QDateTime oneWeekBack(QDate(2026, 7, 8), QTime(0, 0));
    struct Case
    {
        qint64 mode;
        qint64 bits;
        std::optional<QDateTime> start; // set: a window call with this start
        bool periodCall;
        QStringList rules;
    };
    const Case cases[] = {
        {3, 0x24, twoWeeksBack, true, {"setSyncRules 3 0"}},
        {3, 0x00, std::nullopt, true, {}},
        {1, 0x12, oneWeekBack, true, {}},
        {2, 0x00, std::nullopt, false, {}},
        {0, 0x60, std::nullopt, false, {"setSyncRules 0 0"}},
        {2, 0xC0, std::nullopt, false, {"setSyncRules 2 1"}},
        {4, 0xFE, std::nullopt, false, {}},
        {6, 0x24, std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " bits " << c.bits);
        restartClock();
        pim = std::make_shared<ScriptedPimora>();
        // Done at the first poll although still running.
        pim->script(int(c.mode), {{100, 1}});
        engine->setPimInterface(pim);
        setOption(3, 1, c.mode, c.bits);
        runStep(3);

        QStringList rules;
        int periods = 0;
        for (const QString& call : pim->calls()) {
            if (call.startsWith(QLatin1String("setSyncRules")))
                rules.append(call);
            periods += call == QLatin1String("setSyncPeriod");
        }
        EXPECT_EQ(rules, c.rules);
        EXPECT_EQ(periods, c.periodCall ? 1 : 0);
        EXPECT_EQ(pim->start(), c.start);
        if (c.start)
            EXPECT_EQ(pim->end(), c.start->addSecs(94608000));
        else
            EXPECT_EQ(pim->end(), std::nullopt);
        EXPECT_EQ(pim->pollTimes().size(), 1u);
        EXPECT_EQ(pim->calls().filter(QStringLiteral("stopSync")).size(), 1);
        EXPECT_EQ(pim->calls().last(), QStringLiteral("setDelegate nil"));
        EXPECT_EQ(engine->devicePIMSyncProgress(), 0);
    }
}

TEST_F(PimStep, categoryShareGrowsAndNeverFalls)
{
    // Four groups: process 2 is below one percent of the whole, 40 is 10 %.
    pim->script(IPimora::AddressBook, {{2, 1}, {40, 1}, {20, 1}, {100, 1}});
    QList<qint64> seen;
    runStep(2, [&] {
        if (seen.size() < qsizetype(pim->pollTimes().size()))
            seen.append(engine->devicePIMSyncProgress());
    });
    EXPECT_EQ(seen.mid(0, 3), (QList<qint64>{1, 10, 10}));
    EXPECT_EQ(pim->pollTimes().size(), 4u);
}

TEST_F(PimStep, stopIsSeenWithinOnePoll)
{
    pim->script(IPimora::AddressBook, {{10, 1}});
    engine->setIsSyncing(true);
    std::optional<OBLClock::TimePoint> stopAsked;
    runStep(2, [&] {
        if (!stopAsked && pim->pollTimes().size() == 1) {
            engine->stopSync();
            stopAsked = clock->now();
        }
    });
    ASSERT_TRUE(stopAsked);
    ASSERT_EQ(pim->pollTimes().size(), 1u);
    ASSERT_EQ(pim->stopTimes().size(), 1u);
    EXPECT_LE(pim->stopTimes().front() - *stopAsked, std::chrono::milliseconds(500));
    engine->setIsSyncing(false);
}

TEST_F(PimStep, bookmarksGoToTheBrowserThatIsThereWhateverTheRowStartedWith)
{
    struct Case
    {
        const char* name;
        QSet<int> present;
        qint64 stored;
        int started; // -1: nothing starts
    };
    const Case cases[] = {
        {"only Chrome, the first start's Safari", {IPimora::ChromeBookmarks}, IPimora::SafariBookmarks,
         IPimora::ChromeBookmarks},
        {"Firefox chosen and there", {IPimora::ChromeBookmarks, IPimora::FirefoxBookmarks}, IPimora::FirefoxBookmarks,
         IPimora::FirefoxBookmarks},
        {"only Firefox", {IPimora::FirefoxBookmarks}, IPimora::ChromeBookmarks, IPimora::FirefoxBookmarks},
        {"no browser", {IPimora::AddressBook}, IPimora::SafariBookmarks, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartClock();
        pim = std::make_shared<ScriptedPimora>();
        pim->setAvailableModules(c.present);
        engine->setPimInterface(pim);
        setOption(5, 1, c.stored, 0);
        runStep(5);

        const QStringList starts = pim->calls().filter(QStringLiteral("startSync"));
        // A synchronised row gets the run's date; a failed one keeps none.
        OBLMainThread::runPending();
        const QDateTime synced = phone->deviceMediaDataArray()[5]->syncOption().syncDate();
        if (c.started < 0) {
            EXPECT_TRUE(starts.isEmpty());
            EXPECT_EQ(synced.toSecsSinceEpoch(), 0);
            continue;
        }
        EXPECT_EQ(starts, QStringList{QStringLiteral("startSync %1").arg(c.started)});
        EXPECT_NE(synced.toSecsSinceEpoch(), 0);
        // What the settings page shows from now on is what ran.
        EXPECT_EQ(phone->deviceMediaDataArray()[5]->syncOption().syncMode(), c.started);
    }
}
