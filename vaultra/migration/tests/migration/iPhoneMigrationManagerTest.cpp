// The manager over categories held in memory: which tasks a restore queues
// and in which order, how their reports become the delegate's notices, the
// cancel, and how a category task matches and writes its items.
#include "MemoryStore.h"
#include "MigrationTestKit.h"

#include "BARManager.h"
#include "OBLOperationQueue.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "SyncOperation.h"
#include "iPhoneMigrationManager.h"
#include "iPhoneMigrationOperation.h"

#include <QDir>

#include <optional>

#include <gtest/gtest.h>

namespace {

// A memory store that may also run an asynchronous transaction.
class MigrationMemoryStore : public MemoryStore
{
public:
    using MemoryStore::MemoryStore;

    bool async = false;
    QList<std::pair<int, bool>> asyncAdds;
    QList<std::pair<int, bool>> asyncEdits;
    QList<qint32> operationSizes;
    QStringList uuids;

    bool answers(Optional operation) const override
    {
        const bool asyncOperation = operation == Optional::SupportASync || operation == Optional::AddASyncBatch
                                    || operation == Optional::EditASyncBatch
                                    || operation == Optional::SetOperationSizeOfAsync;
        return MemoryStore::answers(operation) || (async && asyncOperation);
    }
    bool supportASync() override { return async; }
    bool addASyncBatch(const WSObjectList& items, const QString& uuid, bool lastBatch) override
    {
        asyncAdds.append({int(items.size()), lastBatch});
        uuids << uuid;
        return true;
    }
    bool editASyncBatch(const WSObjectList& items, const QString& uuid, bool lastBatch) override
    {
        asyncEdits.append({int(items.size()), lastBatch});
        uuids << uuid;
        return true;
    }
    bool setOperationSizeOfAsync(qint32 size) override
    {
        operationSizes << size;
        return true;
    }
};

using StorePtr = std::shared_ptr<MigrationMemoryStore>;

struct MemoryCategory
{
    StorePtr source = std::make_shared<MigrationMemoryStore>(true);
    StorePtr store = std::make_shared<MigrationMemoryStore>(false);
};

const int migrationKinds[] = {1, 2, 9, 3, 4, 7, 8, 10};

class MigrationManagerTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        iPhoneMigrationSoundPlayer::replace(player);
        phone = migrationPhone(QDir::home().filePath(QStringLiteral("phone")), quint64(1) << 30);
        for (const int kind : migrationKinds) {
            for (int i = 0; i < 3; ++i)
                categories[kind].source->items.insert(i, {QStringLiteral("item %1 of %2").arg(i).arg(kind), 0});
        }
        startOver();
    }

    // A new manager and recorder over the same categories, with nothing chosen.
    void startOver()
    {
        manager.reset();
        recorderSlot = std::make_unique<MigrationRecorder>();
        for (auto& [kind, category] : categories)
            category.store->written.clear();
        applistNeedCheck.reset();
        manager = std::make_shared<iPhoneMigrationManager>();
        manager->setCategoryTable(table());
        manager->setDevice(phone);
        manager->setStorageType(internalStorageKey);
        manager->setDelegate(&recorder());
    }
    MigrationRecorder& recorder() { return *recorderSlot; }
    void TearDown() override
    {
        manager.reset();
        OBLSingletons::destroyAll();
        OBLHomeTest::TearDown();
    }

    iPhoneMigrationCategoryTable table()
    {
        iPhoneMigrationCategoryTable t;
        for (const int kind : migrationKinds) {
            MemoryCategory& category = categories[kind];
            t.categories.append({kind, iPhoneMigrationIO::Contact,
                                 [source = category.source](const std::shared_ptr<DeviceIO>&) { return source; },
                                 [store = category.store](const std::shared_ptr<DeviceIO>&) { return store; }});
        }
        t.checkShowAppliaction = [this](DeviceIO&) { return appStep; };
        t.prepareApplist = [this](BaseSyncAction&, bool needCheck) { applistNeedCheck = needCheck; };
        t.prepareWallpaper = [this](BaseSyncAction&, iTunesDataReader*, const QString& storageType, bool overwrite) {
            wallpaperPrepared = QStringLiteral("%1 %2").arg(storageType).arg(overwrite);
        };
        return t;
    }

    void choose(std::initializer_list<int> kinds)
    {
        for (const int kind : kinds) {
            switch (kind) {
            case 2: manager->setNeedContact(true); break;
            case 3: manager->setNeedCalendar(true); break;
            case 4: manager->setNeedMessage(true); break;
            case 7: manager->setNeedWallpaper(true); break;
            case 8: manager->setNeedBookmark(true); break;
            case 10: manager->setNeedApplist(true); break;
            default: break;
            }
        }
    }

    // The kinds started, in order, the whole migration's 0 first.
    QList<int> startedKinds()
    {
        QList<int> kinds;
        for (const QString& event : recorder().milestones()) {
            if (event.startsWith(QLatin1String("start ")))
                kinds << event.mid(6).toInt();
        }
        return kinds;
    }

    std::shared_ptr<RecordingSoundPlayer> player = std::make_shared<RecordingSoundPlayer>();
    std::shared_ptr<FolderDevice> phone;
    std::map<int, MemoryCategory> categories;
    std::shared_ptr<iPhoneMigrationManager> manager;
    std::unique_ptr<MigrationRecorder> recorderSlot;
    bool appStep = false;
    std::optional<bool> applistNeedCheck;
    QString wallpaperPrepared;
};

TEST_F(MigrationManagerTest, restoreQueuesTheChosenCategoriesInOrder)
{
    struct Case {
        const char* name;
        std::initializer_list<int> chosen;
        const char* androidVersion;
        bool appStep;
        QList<int> started;
        std::optional<bool> applistNeedCheck;
    };
    const Case cases[] = {
        {"contacts bring groups and the call log", {3, 2}, "5.1", false, {0, 1, 2, 9, 3}, std::nullopt},
        {"messages below Android 6", {4}, "5.1", false, {0, 4}, std::nullopt},
        // Nothing is left to do: the migration starts and ends as kind 10.
        {"no messages on Android 6", {4}, "6.0", false, {0, 10}, std::nullopt},
        {"the application step runs unchosen", {}, "5.1", true, {0, 10}, false},
        {"everything", {2, 3, 4, 7, 10}, "4.4", true, {0, 1, 2, 9, 3, 4, 7, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        phone->setDicBaseInfo({{QStringLiteral("AndroidVersion"), QString::fromLatin1(c.androidVersion)}});
        appStep = c.appStep;
        choose(c.chosen);
        manager->restore(true);
        ASSERT_TRUE(recorder().waitForEnd());
        EXPECT_EQ(startedKinds(), c.started);
        EXPECT_EQ(recorder().milestones().last(), QStringLiteral("end 0 NO"));
        EXPECT_FALSE(manager->isWorking());
        EXPECT_EQ(applistNeedCheck, c.applistNeedCheck);
    }
}

TEST_F(MigrationManagerTest, nothingChosenStartsAndEndsAtOnce)
{
    manager->restore(false);
    // Reported before restore() returns, on the caller's thread.
    EXPECT_EQ(recorder().events(),
              (QStringList{"start 0", "start 10", "end 10 NO", "end 0 NO"}));
    EXPECT_EQ(manager->taskCount(), 0);
    // The default sound does not load here; the second one is tried.
    EXPECT_EQ(player->played(), (QStringList{iPhoneMigrationManager::soundFile,
                                             iPhoneMigrationManager::fallbackSoundFile}));
}

TEST_F(MigrationManagerTest, withoutDeviceNothingHappens)
{
    manager->setDevice(nullptr);
    choose({2, 3});
    manager->restore(true);
    EXPECT_TRUE(recorder().events().isEmpty());
    EXPECT_FALSE(manager->isWorking());
    EXPECT_FALSE(manager->isCheckShowAppliaction());
    EXPECT_EQ(manager->getStorageFreeSize(), 0u);
}

TEST_F(MigrationManagerTest, groupsContactsAndCallsShareOneBar)
{
    categories[2].source->items.clear();
    for (int i = 0; i < 10; ++i)
        categories[2].source->items.insert(i, {QStringLiteral("contact %1").arg(i), 0});
    choose({2});
    manager->restore(true);
    ASSERT_TRUE(recorder().waitForEnd());
    const struct {
        int kind;
        int low;
        int high;
    } bars[] = {{1, 0, 10}, {2, 10, 90}, {9, 90, 100}};
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.kind);
        const QList<int> percents = recorder().progressOf(bar.kind);
        ASSERT_FALSE(percents.isEmpty());
        EXPECT_EQ(percents.first(), bar.low);
        EXPECT_EQ(percents.last(), bar.high);
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    }
    // Each item reached the phone.
    EXPECT_EQ(categories[2].store->written.size(), 10);
    EXPECT_EQ(categories[9].store->written.size(), 3);
    EXPECT_EQ(player->played().size(), 2);
}

TEST_F(MigrationManagerTest, cancelDuringATaskEndsTheMigrationCancelled)
{
    choose({2, 3});
    recorder().onEvent = [this](const QString& event) {
        if (event == QLatin1String("progress 2 10"))
            manager->cancel();
    };
    manager->restore(true);
    ASSERT_TRUE(recorder().waitForEnd());
    EXPECT_EQ(recorder().milestones(),
              (QStringList{"start 0", "start 1", "end 1 NO", "start 2", "end 2 YES", "end 0 YES"}));
    // Stopped before the contacts were listed: nothing of theirs was written.
    EXPECT_TRUE(categories[2].store->written.isEmpty());
    EXPECT_TRUE(categories[3].store->written.isEmpty());
    EXPECT_FALSE(manager->isWorking());

    // A later migration runs in full again.
    recorder().onEvent = {};
    MigrationRecorder second;
    manager->setDelegate(&second);
    manager->restore(true);
    ASSERT_TRUE(second.waitForEnd());
    EXPECT_EQ(second.milestones().last(), QStringLiteral("end 0 NO"));
    manager->setDelegate(&recorder());
    EXPECT_EQ(categories[3].store->written.size(), 3);
}

TEST_F(MigrationManagerTest, lostPhoneEndsEachLaterTaskCancelled)
{
    choose({2, 3});
    // The phone goes away as the groups end: the next call it hears makes it vanish.
    phone->script().add(DeviceScriptRow{.operation = QStringLiteral("updateM3u"), .vanish = true});
    recorder().onEvent = [this](const QString& event) {
        if (event == QLatin1String("end 1 NO"))
            phone->updateM3u();
    };
    manager->restore(true);
    ASSERT_TRUE(recorder().waitForEnd());
    // No cancel was asked for: the migration runs its course, each task stopping at once.
    EXPECT_EQ(recorder().milestones(), (QStringList{"start 0", "start 1", "end 1 NO", "start 2", "end 2 YES", "start 9",
                                                    "end 9 YES", "start 3", "end 3 YES", "end 0 NO"}));
    EXPECT_TRUE(categories[2].store->written.isEmpty());
}

TEST_F(MigrationManagerTest, wallpaperStoreIsPreparedBeforeItIsQueued)
{
    choose({7});
    manager->restore(true);
    ASSERT_TRUE(recorder().waitForEnd());
    EXPECT_EQ(wallpaperPrepared, QStringLiteral("internalStorage 1"));
    EXPECT_EQ(startedKinds(), (QList<int>{0, 7}));
}

// The category task on its own: batches, the asynchronous transaction and
// the matching against the phone's items.
class MigrationTaskTest : public testing::Test
{
protected:
    void run(MigrationMemoryStore& source, MigrationMemoryStore& store, bool overwrite)
    {
        auto task = std::make_shared<iPhoneMigrationOperation>(
            std::shared_ptr<BaseSyncAction>(&store, [](BaseSyncAction*) {}),
            std::shared_ptr<BaseSyncAction>(&source, [](BaseSyncAction*) {}), 2, device, overwrite);
        task->setDelegate(&reports);
        OBLOperationQueue queue;
        queue.addOperation(task);
        task->waitUntilFinished();
    }

    struct Reports : iPhoneMigrationOperationDelegate
    {
        void iPhoneMigrationOperationStart(int) override { events << "start"; }
        void iPhoneMigrationOperationProgress(int, quint32 p) override { events << QString::number(p); }
        void iPhoneMigrationOperationEnd(int, bool byCancel) override
        {
            events << (byCancel ? "end YES" : "end NO");
        }
        void iPhoneMigrationOperationOutcome(int, const iPhoneMigrationOutcome& told) override { outcome = told; }
        QStringList events;
        std::optional<iPhoneMigrationOutcome> outcome;
    } reports;
    std::shared_ptr<FolderDevice> device = std::make_shared<FolderDevice>();
};

TEST_F(MigrationTaskTest, writesInBatchesAndOneTransaction)
{
    struct Case {
        const char* name;
        int newItems;
        QStringList onPhone; // titles the phone has, ids 7, 8, ...
        QStringList inBackup;
        bool batches;
        bool async;
        bool overwrite;
        QList<int> addBatchSizes;
        QList<std::pair<int, bool>> asyncAdds;
        QList<std::pair<int, bool>> asyncEdits;
        QList<qint32> operationSizes;
        QList<qint64> setIDs;
        int written;
    };
    const QList<std::pair<int, bool>> none;
    const Case cases[] = {
        {"45 new items in batches", 45, {}, {}, true, false, false, {20, 20, 5}, none, none, {}, {}, 45},
        {"only the last batch ends the transaction", 45, {}, {}, true, true, false, {},
         {{20, false}, {20, false}, {5, true}}, none, {45}, {}, 0},
        {"a matched item is left without overwrite", 0, {"A"}, {"A", "B"}, false, false, false, {}, none, none, {},
         {}, 1},
        {"a matched item is rewritten with overwrite", 0, {"A"}, {"A", "B"}, false, false, true, {}, none, none, {},
         {7}, 2},
        {"rewrites count in the transaction's size", 0, {"A", "C"}, {"A", "B"}, true, true, true, {},
         {{1, true}}, {{1, false}}, {2}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MigrationMemoryStore source(true);
        MigrationMemoryStore store(false);
        source.compare = true;
        qint64 id = 0;
        for (int i = 0; i < c.newItems; ++i, ++id)
            source.items.insert(id, {QStringLiteral("new %1").arg(i), 0});
        for (const QString& title : c.inBackup)
            source.items.insert(id++, {title, 0});
        qint64 phoneID = 7;
        for (const QString& title : c.onPhone)
            store.items.insert(phoneID++, {title, 0});
        store.addBatches = store.editBatches = c.batches;
        store.async = c.async;
        reports.events.clear();

        run(source, store, c.overwrite);
        EXPECT_EQ(store.addBatchSizes, c.addBatchSizes);
        EXPECT_EQ(store.asyncAdds, c.asyncAdds);
        EXPECT_EQ(store.asyncEdits, c.asyncEdits);
        EXPECT_EQ(store.operationSizes, c.operationSizes);
        EXPECT_EQ(store.setIDs, c.setIDs);
        EXPECT_EQ(store.written.size(), c.written);
        EXPECT_EQ(QSet<QString>(store.uuids.begin(), store.uuids.end()).size(), c.async ? 1 : 0);
        EXPECT_EQ(store.startSyncs, 1);
        EXPECT_EQ(store.endSyncs, 1);
        ASSERT_GE(reports.events.size(), 4);
        EXPECT_EQ(reports.events.first(), QStringLiteral("start"));
        EXPECT_EQ(reports.events.at(1), QStringLiteral("0"));
        EXPECT_EQ(reports.events.at(reports.events.size() - 2), QStringLiteral("100"));
        EXPECT_EQ(reports.events.last(), QStringLiteral("end NO"));
    }
}

// What a task tells before its end: the backup's items counted, those now
// on the phone (written, rewritten or there already) and those the phone
// did not take, single or in batches.
TEST_F(MigrationTaskTest, tellsHowManyItemsReachedThePhoneAndHowManyFailed)
{
    struct Case
    {
        const char* name;
        int newItems;
        QStringList onPhone;
        QStringList inBackup;
        bool batches;
        bool writesFail;
        qint64 found;
        qint64 moved;
        qint64 failed;
    };
    const Case cases[] = {
        {"an empty category", 0, {}, {}, false, false, 0, 0, 0},
        {"three written one by one", 3, {}, {}, false, false, 3, 3, 0},
        {"one there already, one written", 0, {"A"}, {"A", "B"}, false, false, 2, 2, 0},
        {"the phone takes none", 3, {}, {}, false, true, 3, 0, 3},
        {"the phone takes no batch", 25, {}, {}, true, true, 25, 0, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MigrationMemoryStore source(true);
        MigrationMemoryStore store(false);
        source.compare = true;
        qint64 id = 0;
        for (int i = 0; i < c.newItems; ++i, ++id)
            source.items.insert(id, {QStringLiteral("new %1").arg(i), 0});
        for (const QString& title : c.inBackup)
            source.items.insert(id++, {title, 0});
        qint64 phoneID = 7;
        for (const QString& title : c.onPhone)
            store.items.insert(phoneID++, {title, 0});
        store.addBatches = store.editBatches = c.batches;
        store.writesFail = c.writesFail;
        reports.outcome.reset();

        run(source, store, false);
        ASSERT_TRUE(reports.outcome.has_value());
        EXPECT_EQ(reports.outcome->found, c.found);
        EXPECT_EQ(reports.outcome->moved, c.moved);
        EXPECT_EQ(reports.outcome->failed, c.failed);
        EXPECT_EQ(reports.outcome->failReason.isEmpty(), c.failed == 0);
    }
}

} // namespace
