// The manager over a plug-ins folder built for the tests: probe plug-ins
// (the real engine) as four of the seven modules, Phonio, one bundle naming
// a shared object outside itself and two missing; a phone on the stub.
#include "PimoraManager.h"
#include "ProbePlugin.h"
#include "QXLoadPlugin.h"

#include "DCStubServer.h"
#include "DCTestDevice.h"
#include "IQXDeivceIO.h"
#include "OBLManualClock.h"
#include "OBLSingleton.h"
#include "OBLSpinUntil.h"
#include "QXFileDB.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

namespace {

const QString testPlugIns = QStringLiteral(PIMORA_TEST_PLUGINS_DIR);
const QString programPlugIns = QStringLiteral(PIMORA_PROGRAM_PLUGINS_DIR);

class RecordingDelegate : public PimoraDelegate
{
public:
    bool needDelMore(const QVariant& value) override
    {
        const std::scoped_lock lock(mutex);
        asked.append(value);
        return answer;
    }
    void isDoingASync(bool contacts) override
    {
        const std::scoped_lock lock(mutex);
        asyncFlags.append(contacts);
    }
    void updateProcess(const QVariant& process, const QVariant& inProcess) override
    {
        const std::scoped_lock lock(mutex);
        reports.append({process.toInt(), inProcess.toInt()});
    }
    QList<QPair<int, int>> reportsSoFar()
    {
        const std::scoped_lock lock(mutex);
        return reports;
    }

    std::mutex mutex;
    bool answer = true;
    QVariantList asked;
    QList<bool> asyncFlags;
    QList<QPair<int, int>> reports;
};

ProbePlugin* probe(PimoraManager& manager, int module)
{
    return static_cast<ProbePlugin*>(manager.plugin(module));
}

class PimoraManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(state.isValid());
        clock = std::make_shared<OBLManualClock>();
        OBLSingleton<OBLClock>::replace(clock);
        device = std::make_shared<DCTestDevice>(stub.baseURL());
        manager = std::make_unique<PimoraManager>(testPlugIns, state.filePath(QStringLiteral("Pimora")));
        for (int module : {0, 1, 3, 4}) {
            probe(*manager, module)->installed = true;
            // Back to what a fresh process would have.
            probe(*manager, module)->stopSync();
        }
    }
    void TearDown() override
    {
        // The plug-ins live for the process; the manager ends their runs on
        // its IOs and unbinds them before it goes.
        manager->setDelegate(nullptr);
        manager.reset();
        // The clock joins its timer thread when it goes.
        clock.reset();
        OBLSingleton<OBLClock>::replace(nullptr);
    }

    QTemporaryDir state;
    DCStubServer stub;
    std::shared_ptr<OBLManualClock> clock;
    std::shared_ptr<DCTestDevice> device;
    std::unique_ptr<PimoraManager> manager;
};

TEST_F(PimoraManagerTest, LoadsBundlesByName)
{
    // Four probes; Cardora and Chromlet+ are missing, Foxlet+ names a shared
    // object outside its folder.
    for (int module : {0, 1, 3, 4})
        EXPECT_NE(manager->plugin(module), nullptr) << module;
    for (int module : {2, 5, 6})
        EXPECT_EQ(manager->plugin(module), nullptr) << module;
    EXPECT_TRUE(QFileInfo::exists(testPlugIns + QStringLiteral("/Elsewhere/Foxlet.so")));
    EXPECT_FALSE(QXLoadPlugin::loadModule(QStringLiteral("Foxlet+"), testPlugIns).has_value());
    EXPECT_FALSE(QXLoadPlugin::loadModule(QStringLiteral("Nothing"), testPlugIns).has_value());
    // "Safarlet+" is the bundle Safarlet+.bundle of class Safarlet.
    EXPECT_EQ(QXLoadPlugin::principalClassName(QStringLiteral("Safarlet+")), QStringLiteral("Safarlet"));
    const std::any safari = QXLoadPlugin::loadModule(QStringLiteral("Safarlet+"), testPlugIns);
    ASSERT_NE(std::any_cast<IQXSyncPlugin*>(&safari), nullptr);
    EXPECT_EQ(std::any_cast<IQXSyncPlugin*>(safari), manager->plugin(IPimora::SafariBookmarks));

    // The program's Pimora answers one manager, whoever asks.
    const std::any first = QXLoadPlugin::loadModule(QStringLiteral("Pimora"), programPlugIns);
    const std::any second = QXLoadPlugin::loadModule(QStringLiteral("Pimora"), programPlugIns);
    ASSERT_NE(std::any_cast<IPimora*>(&first), nullptr);
    EXPECT_EQ(std::any_cast<IPimora*>(first), std::any_cast<IPimora*>(second));
}

TEST_F(PimoraManagerTest, CommandsWithoutACurrentModule)
{
    EXPECT_EQ(manager->runningModule(), -1);
    manager->stopSync(3);
    EXPECT_EQ(manager->getSyncProcess(3), 0);
    EXPECT_EQ(manager->getSyncStatus(5), 0);
    EXPECT_FALSE(manager->startSync(IPimora::AddressBook));
    EXPECT_FALSE(manager->startSync(12));
}

TEST_F(PimoraManagerTest, RulesPeriodsAndAvailability)
{
    const int choices[][2] = {{0, 2}, {1, 0}, {2, 1}, {3, 2}};
    for (const auto& choice : choices) {
        manager->setSyncRules(IPimora::OutlookContacts, choice[0]);
        EXPECT_EQ(probe(*manager, 0)->rule(), choice[1]) << choice[0];
    }
    EXPECT_EQ(manager->runningModule(), 0);

    const QDateTime start = QDateTime::fromMSecsSinceEpoch(86400000, QTimeZone::utc());
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(2 * 86400000, QTimeZone::utc());
    manager->setSyncPeriod(start, end);
    EXPECT_EQ(probe(*manager, IPimora::OutlookCalendar)->periodStart(), 86400000);
    EXPECT_EQ(probe(*manager, IPimora::Calendar)->periodEnd(), 2 * 86400000);
    EXPECT_EQ(probe(*manager, IPimora::OutlookContacts)->periodStart(), 0);
    EXPECT_EQ(probe(*manager, IPimora::SafariBookmarks)->periodStart(), 0);
    EXPECT_EQ(manager->runningModule(), 0);
    manager->setSyncPeriod(std::nullopt, std::nullopt);
    EXPECT_EQ(probe(*manager, IPimora::Calendar)->periodStart(), 0);

    EXPECT_TRUE(manager->isModuleAvaliable(IPimora::OutlookCalendar));
    probe(*manager, IPimora::OutlookCalendar)->installed = false;
    EXPECT_FALSE(manager->isModuleAvaliable(IPimora::OutlookCalendar));
    // Missing bundles and unknown types: no module current afterwards.
    EXPECT_FALSE(manager->isModuleAvaliable(IPimora::AddressBook));
    EXPECT_EQ(manager->getSyncStatus(0), 0);
    manager->setSyncRules(IPimora::OutlookContacts, 1);
    EXPECT_FALSE(manager->isModuleAvaliable(-1));
    EXPECT_EQ(manager->getSyncStatus(0), 0);
    EXPECT_EQ(manager->getSyncProcess(0), 0);
}

TEST_F(PimoraManagerTest, ServesThePlugIns)
{
    QXFileDB* files = manager->queryInterface(QStringLiteral("QXFileDB"));
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files, manager->queryInterface(QStringLiteral("QXFileDB")));
    EXPECT_EQ(manager->queryInterface(QStringLiteral("QXFileDBs")), nullptr);
    QDir(state.path()).removeRecursively();
    const QString path = files->getModuleDB(QStringLiteral("QXPlugCT"), QStringLiteral("phone"), QStringLiteral("store"));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("QXPlugCT_phone_store_V3.xml"));
    EXPECT_TRUE(QFileInfo(path).dir().exists());
    EXPECT_FALSE(QFileInfo::exists(path));

    // No delegate: a mass deletion does not go ahead.
    EXPECT_FALSE(manager->needDelMore(QVariant(30)));
    RecordingDelegate delegate;
    manager->setDelegate(&delegate);
    EXPECT_TRUE(manager->needDelMore(QVariant(30)));
    delegate.answer = false;
    EXPECT_FALSE(manager->needDelMore(QVariant(40)));
    manager->isDoingASync(true);
    EXPECT_EQ(delegate.asked, (QVariantList{30, 40}));
    EXPECT_EQ(delegate.asyncFlags, QList<bool>{true});
    manager->setDelegate(nullptr);

    // The phone's reset flag and instance ID, read at each binding.
    stub.serveDocument("DiverseService/checkInstanceIDEmpty", "true");
    stub.serveDocument("DiverseService/getInstanceID", "inst-7");
    manager->initWithID(device, QString(), false);
    EXPECT_TRUE(manager->hasDeviceManager());
    EXPECT_TRUE(manager->isFactoryReset());
    EXPECT_EQ(manager->instanceID(), QStringLiteral("inst-7"));
    // The plug-ins get the phone IO of their kind.
    manager->setSyncRules(IPimora::OutlookContacts, 0);
    IQXDeivceIO* contacts = probe(*manager, 0)->phoneIO();
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(contacts->accountName(), QStringLiteral("vorl"));
    EXPECT_EQ(probe(*manager, 0)->pub(), static_cast<IQXPub*>(manager.get()));
    manager->setSyncRules(IPimora::Calendar, 0);
    EXPECT_EQ(probe(*manager, IPimora::Calendar)->phoneIO()->accountName(), QStringLiteral("PC Sync"));
    manager->setSyncRules(IPimora::SafariBookmarks, 0);
    EXPECT_NE(probe(*manager, IPimora::SafariBookmarks)->phoneIO(), nullptr);
}

TEST_F(PimoraManagerTest, ARunAndItsProgressReports)
{
    RecordingDelegate delegate;
    manager->setDelegate(&delegate);
    stub.serveDocument("ContactsService/getMetaDataOfRawContacts",
                       "<?xml version=\"1.0\"?><CollectionOfPSRawContactMetaData xmlns=\"urn:pavex:ruv:webservices\"/>");
    manager->initWithID(device, QString(), false);
    ASSERT_TRUE(manager->startSync(IPimora::OutlookContacts));
    EXPECT_EQ(manager->getSyncStatus(0), 1);
    ASSERT_TRUE(obltest::spinUntil([&] { return manager->getSyncProcess(0) == 100; }, 120000));
    EXPECT_EQ(manager->getSyncStatus(0), 1);
    clock->advance(PimoraManager::progressInterval);
    ASSERT_TRUE(obltest::spinUntil([&] { return !delegate.reportsSoFar().isEmpty(); }, 120000));
    EXPECT_EQ(delegate.reportsSoFar().last(), qMakePair(0, 100));
    manager->stopSync(0);
    EXPECT_EQ(manager->getSyncStatus(0), 0);
    // Stopped: the timer tells nothing more.
    const int told = int(delegate.reportsSoFar().size());
    clock->advance(PimoraManager::progressInterval);
    clock->advance(PimoraManager::progressInterval);
    EXPECT_EQ(int(delegate.reportsSoFar().size()), told);
    manager->setDelegate(nullptr);
}

TEST_F(PimoraManagerTest, SwitchDuringAHeldPhoneCallWaits)
{
    // Shared with the stub's threads, which may answer after the test's end.
    struct Held
    {
        std::mutex mutex;
        std::condition_variable changed;
        int inFlight = 0;
        int most = 0;
        int seen = 0;
        bool released = false;
    };
    const auto held = std::make_shared<Held>();
    stub.serveHandler("ContactsService/getMetaDataOfRawContacts", [held](const DCStubRequest&) {
        std::unique_lock lock(held->mutex);
        const bool first = ++held->seen == 1;
        held->most = std::max(held->most, ++held->inFlight);
        held->changed.notify_all();
        // The first call is held until the test lets it go.
        if (first)
            held->changed.wait(lock, [&] { return held->released; });
        --held->inFlight;
        return DCStubReply::ok("<?xml version=\"1.0\"?><CollectionOfPSRawContactMetaData xmlns=\"urn:pavex:ruv:webservices\"/>");
    });
    manager->initWithID(device, QString(), false);
    const int runsBefore = probe(*manager, 1)->runs;
    ASSERT_TRUE(manager->startSync(IPimora::OutlookContacts));
    {
        std::unique_lock lock(held->mutex);
        ASSERT_TRUE(held->changed.wait_for(lock, std::chrono::seconds(120), [&] { return held->seen == 1; }));
    }
    // Both modules share the phone IOs: the switch waits for the held run.
    auto switched = std::async(std::launch::async, [&] { return manager->startSync(IPimora::OutlookCalendar); });
    EXPECT_EQ(switched.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    EXPECT_EQ(probe(*manager, 1)->runs, runsBefore);
    {
        const std::scoped_lock lock(held->mutex);
        held->released = true;
    }
    held->changed.notify_all();
    ASSERT_EQ(switched.wait_for(std::chrono::seconds(120)), std::future_status::ready);
    EXPECT_TRUE(switched.get());
    // The held run was stopped; the next run is the other module's.
    EXPECT_EQ(probe(*manager, 0)->getSyncStatus(), 0);
    EXPECT_TRUE(obltest::spinUntil([&] { return probe(*manager, 1)->runs > runsBefore; }, 120000));
    EXPECT_EQ(manager->runningModule(), 1);
    manager->stopSync(1);
    EXPECT_TRUE(probe(*manager, 1)->waitUntilIdle(std::chrono::seconds(120)));
    const std::scoped_lock lock(held->mutex);
    EXPECT_EQ(held->most, 1);
}

TEST_F(PimoraManagerTest, SwitchGivesUpOnARunThatOutlastsItsLimit)
{
    // Shared with the stub's threads, which may answer after the test's end.
    struct Held
    {
        std::mutex mutex;
        std::condition_variable changed;
        int seen = 0;
        bool released = false;
    };
    const auto held = std::make_shared<Held>();
    stub.serveHandler("ContactsService/getMetaDataOfRawContacts", [held](const DCStubRequest&) {
        std::unique_lock lock(held->mutex);
        ++held->seen;
        held->changed.notify_all();
        held->changed.wait(lock, [&] { return held->released; });
        return DCStubReply::ok("<?xml version=\"1.0\"?><CollectionOfPSRawContactMetaData xmlns=\"urn:pavex:ruv:webservices\"/>");
    });
    const auto release = [held] {
        {
            const std::scoped_lock lock(held->mutex);
            held->released = true;
        }
        held->changed.notify_all();
    };
    manager->initWithID(device, QString(), false);
    const int runsBefore = probe(*manager, 1)->runs;
    ASSERT_TRUE(manager->startSync(IPimora::OutlookContacts));
    {
        std::unique_lock lock(held->mutex);
        ASSERT_TRUE(held->changed.wait_for(lock, std::chrono::seconds(120), [&] { return held->seen == 1; }));
    }
    // The phone call's own limit is the transport's, in real time: on the
    // test's clock the run stays held as long as the test likes.
    const std::size_t waitsBefore = clock->pendingWaits();
    auto switched = std::async(std::launch::async, [&] { return manager->startSync(IPimora::OutlookCalendar); });
    EXPECT_TRUE(clock->waitForPendingWaits(waitsBefore + 1, std::chrono::seconds(120)));
    clock->advance(PimoraManager::switchWaitLimit - std::chrono::seconds(1));
    EXPECT_EQ(switched.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    clock->advance(std::chrono::seconds(1));
    const bool gaveUp = switched.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    release();
    ASSERT_TRUE(gaveUp) << "the switch did not give up at its limit";
    EXPECT_FALSE(switched.get());
    // The other module never ran on the IOs the held run still uses.
    EXPECT_EQ(probe(*manager, 1)->runs, runsBefore);
    EXPECT_EQ(probe(*manager, 0)->getSyncStatus(), 0);
    EXPECT_TRUE(obltest::spinUntil(
        [&] { return probe(*manager, 0)->waitUntilIdle(OBLClock::Duration::zero()); }, 120000));
}

} // namespace
