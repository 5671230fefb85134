// Whole synchronisations through the application task queue on a scripted
// phone and a scripted PIM bundle, on a clock whose sleeps take no time:
// which steps run, the progress the phone sees, what a failed PIM category
// leaves, and stops racing the end of runs.
#include "DeviceSyncTestSupport.h"

#include "OBLInstantClock.h"
#include "OBLLocalization.h"

#include <QFile>

using namespace devicesync;

namespace {

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QStringLiteral(""));
}

bool neverFalls(const QList<qint64>& progress)
{
    return std::is_sorted(progress.begin(), progress.end());
}

} // namespace

class SyncRun : public DeviceSyncTest
{
protected:
    void SetUp() override
    {
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        DeviceSyncTest::SetUp();
    }

    void switchPIMRowsOn()
    {
        for (int index : {2, 3, 5})
            setOption(index, 1, defaultModule(index), index == 3 ? 0x24 : 0x20);
    }

    QStringList startedModules() const
    {
        QStringList started;
        for (const QString& call : pim->calls()) {
            if (call.startsWith(QLatin1String("startSync")))
                started.append(call);
        }
        return started;
    }

    bool rowDated(int index) const { return phone->deviceMediaDataArray()[index]->syncOption().syncDate().isValid()
                                            && phone->deviceMediaDataArray()[index]->syncOption().syncDate().toSecsSinceEpoch() > 0; }
};

TEST_F(SyncRun, phoneWithoutStorageRunsOnlyThePIMCategories)
{
    setStorage(false);
    switchPIMRowsOn();
    std::optional<qint64> mediaAtPIMStart;
    pim->onInit = [&] { mediaAtPIMStart = engine->deviceMediaSyncProgress(); };
    ASSERT_TRUE(runFullSync());

    // No media group: the media half stands at 0 % when the PIM phase starts.
    EXPECT_EQ(mediaAtPIMStart, std::optional<qint64>(0));
    EXPECT_EQ(pim->calls().first(), QStringLiteral("initWithID"));
    EXPECT_EQ(pim->calls().last(), QStringLiteral("exitSync"));
    EXPECT_EQ(startedModules(), (QStringList{"startSync 4", "startSync 2", "startSync 3"}));
    const QList<qint64> progress = delegate.progress();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(neverFalls(progress)) << QVariant::fromValue(progress).toString().toStdString();
    EXPECT_LE(*std::max_element(progress.begin(), progress.end()), 100);
    EXPECT_EQ(progress.last(), 100);
    EXPECT_EQ(delegate.ends(), QStringList{"finished"});
    EXPECT_TRUE(rowDated(2) && rowDated(3) && rowDated(5));
    EXPECT_FALSE(rowDated(1));
    EXPECT_TRUE(OBLUserDefaults::contains(lastSyncKey()));
    EXPECT_EQ(device->callsOf(QStringLiteral("syncStopped")), QStringList{"syncStopped(YES)"});
    EXPECT_EQ(phone->deviceState(), 3);
}

TEST_F(SyncRun, stopWhileTheContentsAreComputedRunsNoStep)
{
    switchPIMRowsOn();
    setOption(0, 1, 0x02, 0);
    DeviceScriptRow stopHere;
    stopHere.operation = QStringLiteral("queryMedia");
    stopHere.effect = [this](const QStringList&) { engine->stopSync(); };
    stopHere.answer = true;
    device->script({stopHere});
    ASSERT_TRUE(runFullSync());

    EXPECT_EQ(pim->calls(), QStringList{"exitSync"});
    EXPECT_FALSE(rowDated(0) || rowDated(2) || rowDated(3) || rowDated(5));
    EXPECT_FALSE(OBLUserDefaults::contains(lastSyncKey()));
    EXPECT_EQ(device->callsOf(QStringLiteral("syncStopped")), QStringList{"syncStopped(NO)"});
    EXPECT_EQ(delegate.ends(), QStringList{"finished"});
}

TEST_F(SyncRun, everyPIMRowSwitchedOffStillEndsAt100)
{
    switchPIMRowsOn();
    // Counted with the rows on, run with them off.
    DeviceScriptRow switchOff;
    switchOff.operation = QStringLiteral("updateDeviceStorageSize");
    switchOff.atCall = 1;
    switchOff.effect = [this](const QStringList&) {
        for (int index : {2, 3, 5})
            setOption(index, 0, defaultModule(index), 0x20);
    };
    switchOff.answer = true;
    device->script({switchOff});
    ASSERT_TRUE(runFullSync());

    EXPECT_TRUE(startedModules().isEmpty());
    const QList<qint64> progress = delegate.progress();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 100);
    EXPECT_TRUE(neverFalls(progress));
    EXPECT_EQ(delegate.ends(), QStringList{"finished"});
}

TEST_F(SyncRun, tooLittleRoomShowsTheNoSpaceBoxAndKeepsNoDate)
{
    // A document to send that is larger than the phone's free space.
    const auto small = std::make_shared<PCDeviceStorageInfo>(QStringLiteral("/sdcard"),
                                                             QStringLiteral("internalStorage"), 1000, 10);
    device->setStorages(small, nullptr, small, {small});
    const QString document = homePath() + QStringLiteral("/report.txt");
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100, 'x'));
    file.close();
    ASSERT_TRUE(engine->deviceSyncDatabase()->executeUpdate(
        QStringLiteral("INSERT INTO deviceDocumentFile (id, localFilePath, deviceFilePath, localFileState) "
                       "VALUES ('d1', ?, '', 1)"),
        {document}));
    presenter->answer(QStringLiteral("Unabletosync"), 1);
    ASSERT_TRUE(runFullSync());
    ASSERT_TRUE(pumpUntil([&] { return !presenter->requests().empty(); }));

    ASSERT_EQ(presenter->requests().size(), 1u);
    EXPECT_EQ(presenter->requests().front().text, text("STORAGE_NO_SPACE"));
    EXPECT_FALSE(OBLUserDefaults::contains(lastSyncKey()));
    EXPECT_EQ(device->callsOf(QStringLiteral("syncStopped")), QStringList{"syncStopped(NO)"});
}

TEST_F(SyncRun, failedPIMCategoryIsNoSuccess)
{
    struct Case
    {
        const char* name;
        bool withInterface;
        QStringList started;
        QString named;
        int code;
        QList<int> datedRows;
        QString said;
    };
    const Case cases[] = {
        // Contacts fail; bookmarks before and calendar after still run, and
        // the run says so per kind.
        {"contacts fail", true, {"startSync 4", "startSync 2", "startSync 3"}, QStringLiteral("contacts"), -2, {3, 5},
         QStringLiteral("The contacts synchronisation failed. Synchronised: bookmarks, calendar.")},
        // No bundle: every category ends at once as failed.
        {"no bundle", false, {}, QStringLiteral("bookmarks"), -2, {},
         QStringLiteral("The bookmarks, contacts, calendar synchronisation failed.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pim = std::make_shared<ScriptedPimora>();
        pim->script(IPimora::AddressBook, {{40, 1}, {40, -2}});
        engine->setPimInterface(c.withInterface ? pim : nullptr);
        presenter = OBLScriptedPresenter::install();
        presenter->answer(QStringLiteral("Unabletosync"), 1);
        OBLUserDefaults::removeObject(lastSyncKey());
        switchPIMRowsOn();
        for (int index : {2, 3, 5}) {
            auto option = phone->deviceMediaDataArray()[index]->syncOption();
            option.setSyncDate(QDateTime());
            phone->deviceMediaDataArray()[index]->setSyncOption(option);
        }
        ASSERT_TRUE(runFullSync());

        EXPECT_EQ(startedModules(), c.started);
        ASSERT_EQ(delegate.ends().last(), QStringLiteral("failed"));
        const OBLError& error = delegate.lastRecord()->error();
        EXPECT_EQ(error.domain(), PCPIMSyncErrorDomain);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_TRUE(error.localizedDescription().contains(c.named)) << error.localizedDescription().toStdString();
        EXPECT_EQ(error.localizedDescription(), c.said);
        ASSERT_EQ(presenter->requests().size(), 1u);
        EXPECT_EQ(presenter->requests().front().text, error.localizedDescription());
        for (int index : {2, 3, 5})
            EXPECT_EQ(rowDated(index), c.datedRows.contains(index)) << index;
        // The phone as a whole did not synchronise: no time of it is kept.
        EXPECT_FALSE(OBLUserDefaults::contains(lastSyncKey()));
    }
}

TEST_F(SyncRun, stopsRacingTheEndOfRunsLeaveEveryRunEnded)
{
    switchPIMRowsOn();
    setStorage(false);
    for (int round = 0; round < 8; ++round) {
        std::atomic<bool> stopping{true};
        std::thread stopper([&] {
            while (stopping.load()) {
                engine->stopSync();
                std::this_thread::yield();
            }
        });
        const bool ended = runFullSync();
        stopping.store(false);
        stopper.join();
        ASSERT_TRUE(ended) << round;
        EXPECT_FALSE(engine->isSyncing());
    }
    EXPECT_EQ(delegate.ends().size(), 8);
}
