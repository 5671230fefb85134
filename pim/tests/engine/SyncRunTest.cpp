// One run as the manager drives it: the choice of pass, the instance ID,
// the status and progress seen from outside, the worker and the settings.
#include "EngineFixture.h"
#include "HostilePropertyLists.h"

#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "OBLTestGate.h"

#include <plist/plist.h>

#include <future>

namespace {

class SyncRunTest : public EngineTest
{
protected:
    // A paired item on both sides and its state under instance-1.
    void pairOnce()
    {
        pc.add(QStringLiteral("Ann"));
        sync();
        ASSERT_TRUE(QFile::exists(statePath()));
        resetCounts();
    }
    void storeInstance(const QVariant& value)
    {
        QSettings settings;
        settings.beginGroup(QStringLiteral("Pimora"));
        if (value.isValid())
            settings.setValue(QStringLiteral("QXPlugCT_phone1_mac_V3"), value);
        else
            settings.remove(QStringLiteral("QXPlugCT_phone1_mac_V3"));
        settings.sync();
    }
};

} // namespace

TEST_F(SyncRunTest, newFirstDecisionTable)
{
    // A first sync re-pairs by content, which writes under rule 2; an
    // incremental pass over unchanged pairs writes nothing.
    struct Case
    {
        const char* name;
        bool reset;
        QVariant stored;
        bool migration;
        bool firstSync;
        QString storedAfter;
    };
    const Case cases[] = {
        {"same instance", false, QStringLiteral("instance-1"), false, false, "instance-1"},
        {"factory reset", true, QStringLiteral("instance-1"), false, true, "instance-1"},
        {"no stored instance", false, QVariant(), false, false, "instance-1"},
        {"another instance", false, QStringLiteral("instance-0"), false, true, "instance-1"},
        {"migration", false, QStringLiteral("instance-0"), true, true, "instance-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc.items.clear();
        ph.items.clear();
        QFile::remove(statePath());
        pub.reset = false;
        plugin->setiPhoneMigration(nullptr);
        pairOnce();
        storeInstance(c.stored);
        pub.reset = c.reset;
        iPhoneMigrationManager* fakeManager = reinterpret_cast<iPhoneMigrationManager*>(this);
        plugin->setiPhoneMigration(c.migration ? fakeManager : nullptr);
        sync();
        EXPECT_EQ(pc.sets + ph.sets > 0, c.firstSync);
        EXPECT_EQ(pc.count(), 1);
        EXPECT_EQ(ph.count(), 1);
        EXPECT_EQ(storedInstance(), c.storedAfter);
    }
    plugin->setiPhoneMigration(nullptr);
}

TEST_F(SyncRunTest, theInstanceIsStoredOnlyAfterASuccessfulRun)
{
    pairOnce();
    storeInstance(QStringLiteral("instance-0"));
    pub.reset = true;
    ph.failListRead = true;
    EXPECT_EQ(run(), IQXSyncPlugin::statusFailed);
    EXPECT_EQ(storedInstance(), QStringLiteral("instance-0"));
    ph.failListRead = false;
    sync();
    EXPECT_EQ(storedInstance(), QStringLiteral("instance-1"));
}

TEST_F(SyncRunTest, aStoreWhoseWritesCannotBeSavedFailsTheRunAndKeepsNoPairs)
{
    pairOnce();
    const auto stateBytes = [&] {
        QFile file(statePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = stateBytes();
    ph.edit(ph.items.first().id, QStringLiteral("Ann Lee"));
    pc.failCommit = true;
    EXPECT_EQ(run(), IQXSyncPlugin::statusFailed);
    EXPECT_EQ(pc.commits, 1);
    EXPECT_EQ(stateBytes(), before);
    // Once the store takes its writes again, the change goes over.
    pc.failCommit = false;
    sync();
    EXPECT_EQ(pc.contents(), QStringList{QStringLiteral("Ann Lee")});
    EXPECT_NE(stateBytes(), before);
}

TEST_F(SyncRunTest, aBadStateFileFallsBackToAFirstSync)
{
    pairOnce();
    QFile file(statePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(40, '\xff'));
    file.close();
    sync();
    EXPECT_GT(pc.sets + ph.sets, 0);
    EXPECT_EQ(pc.count(), 1);
    EXPECT_EQ(ph.count(), 1);
    EXPECT_EQ(QXBackList(statePath()).f_Count(), 1);
}

TEST_F(SyncRunTest, runsWithoutAPhoneOrAStateFileNameFail)
{
    struct Case
    {
        const char* name;
        QString phoneID;
        bool withManager;
    };
    const Case cases[] = {
        {"no phone ID", QString(), true},
        {"a phone ID leaving the state folder", QStringLiteral("../x"), true},
        {"no manager", QStringLiteral("phone1"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ph.storeID = c.phoneID;
        plugin->initPlugin(nullptr, c.withManager ? &pub : nullptr);
        ph.add(QStringLiteral("Ann"));
        EXPECT_EQ(run(), IQXSyncPlugin::statusFailed);
        EXPECT_EQ(pc.count(), 0);
        EXPECT_TRUE(QDir(pub.fileDB.getDBFolder()).entryList(QDir::Files).isEmpty());
        ph.items.clear();
    }
}

TEST_F(SyncRunTest, waitingForTheWorkerEndsAtItsLimitWhileAPhoneCallHolds)
{
    auto clock = std::make_shared<OBLManualClock>();
    OBLSingleton<OBLClock>::replace(clock);
    OBLTestGate gate;
    ph.add(QStringLiteral("Ann"));
    ph.onGet = [&gate](int gets) {
        if (gets == 1)
            gate.pass();
    };
    plugin->startSync();
    gate.waitEntered();
    plugin->stopSync();
    auto waiting = std::async(std::launch::async, [this] { return plugin->waitUntilIdle(std::chrono::seconds(130)); });
    ASSERT_TRUE(clock->waitForPendingWaits(1, std::chrono::seconds(120)));
    clock->advance(std::chrono::seconds(130));
    EXPECT_FALSE(waiting.get()) << "the worker is still in its call";

    gate.open();
    EXPECT_TRUE(plugin->waitUntilIdle(std::chrono::seconds(300)));
    EXPECT_EQ(plugin->getSyncStatus(), IQXSyncPlugin::statusIdle);
    EXPECT_LT(plugin->getSyncProcess(), 100);
}

TEST_F(SyncRunTest, aStartDuringARunEndsItAndRunsAgain)
{
    OBLTestGate gate;
    for (int i = 0; i < 4; ++i)
        ph.add(QStringLiteral("Phone %1").arg(i));
    ph.onGet = [&gate](int gets) {
        if (gets == 1)
            gate.pass();
    };
    plugin->startSync();
    gate.waitEntered();
    plugin->startSync();
    gate.open();
    ASSERT_TRUE(plugin->waitUntilIdle(std::chrono::seconds(300)));
    EXPECT_EQ(plugin->getSyncStatus(), IQXSyncPlugin::statusRunning);
    EXPECT_EQ(plugin->getSyncProcess(), 100);
    expectConverged();
    EXPECT_EQ(pc.count(), 4);
}

TEST_F(SyncRunTest, aMissingTargetApplicationFailsTheStart)
{
    plugin->installed = false;
    ph.add(QStringLiteral("Ann"));
    EXPECT_EQ(run(), IQXSyncPlugin::statusFailed);
    EXPECT_EQ(plugin->getSyncProcess(), 0);
    EXPECT_EQ(pc.count(), 0);
}

TEST_F(SyncRunTest, statusStaysRunningAfterSuccessUntilStopAndANewStartRunsAgain)
{
    pc.add(QStringLiteral("Ann"));
    sync();
    EXPECT_EQ(plugin->getSyncStatus(), IQXSyncPlugin::statusRunning);
    pc.add(QStringLiteral("Bob"));
    sync();
    expectConverged();
    EXPECT_EQ(plugin->stopSync(), 0);
    EXPECT_EQ(plugin->getSyncStatus(), IQXSyncPlugin::statusIdle);
}

TEST_F(SyncRunTest, syncPeriodReachesBothIOs)
{
    qint64 seenStart = -1;
    qint64 seenEnd = -1;
    // The period reaches the run's IOs before they list.
    class PeriodPlugin : public TestPlugin
    {
    public:
        using TestPlugin::TestPlugin;
        ~PeriodPlugin() override { exit(); }
        std::unique_ptr<IQXIO> f_CreatePCIO() override
        {
            auto io = TestPlugin::f_CreatePCIO();
            created = io.get();
            return io;
        }
        IQXIO* created = nullptr;
    };
    plugin.reset();
    auto periodPlugin = std::make_unique<PeriodPlugin>(&pc, &ph);
    periodPlugin->initPlugin(nullptr, &pub);
    periodPlugin->setSyncPeriod(QDateTime::fromMSecsSinceEpoch(86'400'500, Qt::UTC), std::nullopt);
    pc.onGet = [&](int) {
        seenStart = periodPlugin->created->m_ldtstart;
        seenEnd = periodPlugin->created->m_ldtend;
    };
    pc.add(QStringLiteral("Ann"));
    ph.add(QStringLiteral("Bob"));
    periodPlugin->startSync();
    ASSERT_TRUE(periodPlugin->waitUntilIdle(std::chrono::seconds(300)));
    EXPECT_EQ(seenStart, 86'400'000);
    EXPECT_EQ(seenEnd, 0);
    periodPlugin.reset();
}

TEST(pimSettingsFile, isWrittenWhenMissingAndReadWhenPresent)
{
    OBLTemporaryHome home;
    MemoryStore pc;
    MemoryStore ph;
    const QString folder = home.path();
    const QString path = QDir(folder).filePath(QStringLiteral("setting.xml"));
    {
        TestPlugin plugin(&pc, &ph, folder);
    }
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(QXPlugin::maxBatchCount(), 20);

    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "maxNum", plist_new_uint(7));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(dict, &xml, &length);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml, length);
    file.close();
    free(xml);
    plist_free(dict);
    {
        TestPlugin plugin(&pc, &ph, folder);
    }
    EXPECT_EQ(QXPlugin::maxBatchCount(), 7);
    EXPECT_EQ(QXPlugin::logSetting(), 1);

    // Back to the default for the other tests of this process.
    ASSERT_TRUE(QFile::remove(path));
    plist_t defaults = plist_new_dict();
    plist_dict_set_item(defaults, "maxNum", plist_new_uint(20));
    plist_to_xml(defaults, &xml, &length);
    QFile reset(path);
    ASSERT_TRUE(reset.open(QIODevice::WriteOnly));
    reset.write(xml, length);
    reset.close();
    free(xml);
    plist_free(defaults);
    {
        TestPlugin plugin(&pc, &ph, folder);
    }
    EXPECT_EQ(QXPlugin::maxBatchCount(), 20);
}

// The settings left hostile (of either form: the name says XML): the
// defaults hold, and the file is written afresh with them.
TEST(pimSettingsFile, aHostileFileGivesTheDefaultsAndIsWrittenAfresh)
{
    for (const hostile::HostileList& list : hostile::hostileLists({"log", "maxNum"})) {
        SCOPED_TRACE(list.name);
        OBLTemporaryHome home;
        MemoryStore pc;
        MemoryStore ph;
        const QString path = QDir(home.path()).filePath(QStringLiteral("setting.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(list.bytes);
        file.close();
        {
            TestPlugin plugin(&pc, &ph, home.path());
        }
        EXPECT_EQ(QXPlugin::maxBatchCount(), 20);
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // A list that reads keeps its file; any other is written afresh.
        if (bytes != list.bytes) {
            EXPECT_TRUE(bytes.startsWith("<?xml")) << bytes.left(40).toStdString();
        }
    }
}
