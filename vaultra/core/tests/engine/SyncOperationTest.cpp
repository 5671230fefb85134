// The category transfer over two stores held in memory.
#include "MemoryStore.h"
#include "SyncOperation.h"
#include "SyncOperationDelegate.h"
#include "TestPhone.h"

#include <gtest/gtest.h>

namespace {

class RecordingTransferDelegate : public SyncOperationDelegate
{
public:
    bool answers(Method method) const override { return method != Method::IsContinuedWithError; }
    void syncOperationProgress(qint32 progress) override { progresses.append(progress); }
    void syncOperationEnd(bool cancelled) override { ends.append(cancelled); }

    QList<qint32> progresses;
    QList<bool> ends;
};

struct Transfer
{
    std::shared_ptr<MemoryStore> phone = std::make_shared<MemoryStore>(false);
    std::shared_ptr<MemoryStore> mac = std::make_shared<MemoryStore>(true);
    std::shared_ptr<TestPhone> device = std::make_shared<TestPhone>();
    RecordingTransferDelegate delegate;
    OBLOperation job;
    bool failed = false;
    qint64 failedWrites = 0;

    bool run(bool backup, bool overWrite = false)
    {
        SyncOperation operation(phone, mac, backup, device, overWrite);
        operation.setDelegate(&delegate);
        const bool result = operation.mainFunction(job);
        failed = operation.failed();
        failedWrites = operation.failedWriteCount();
        return result;
    }
};

void fill(QMap<qint64, MemoryStore::Entry>& items, int count, const QString& prefix)
{
    for (int i = 1; i <= count; ++i)
        items.insert(i, {prefix + QString::number(i), qint64(100 + i)});
}

} // namespace

TEST(SyncOperationBackup, EachItemComesFromWhereItsStampsSay)
{
    struct Case
    {
        const char* name;
        QVariant phoneStamp;
        QVariant oldStamp; // invalid: not in the previous backup
        bool oldReadable;
        bool phoneReadable;
        const char* expectedTitle; // "phone", "old" or nullptr for none
        QVariant expectedStamp;
        // Not one item listed could be read: nothing was backed up, and the
        // run says so.
        bool fails = false;
    };
    const Case cases[] = {
        {"unchanged", qint64(5), qint64(5), true, true, "old", qint64(5)},
        {"stamp 0 on both sides", qint64(0), qint64(0), true, true, "phone", qint64(0)},
        {"changed", qint64(7), qint64(6), true, true, "phone", qint64(7)},
        {"new", qint64(8), QVariant(), true, true, "phone", qint64(8)},
        {"old copy unreadable", qint64(5), qint64(5), false, true, "phone", qint64(5)},
        {"phone fails, old copy kept", qint64(7), qint64(6), true, false, "old", qint64(6)},
        {"phone fails, nothing old", qint64(7), QVariant(), true, false, nullptr, QVariant(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transfer t;
        t.phone->items.insert(1, {"phone", c.phoneStamp});
        if (!c.phoneReadable)
            t.phone->unreadable.insert(1);
        if (c.oldStamp.isValid())
            t.mac->items.insert(1, {"old", c.oldStamp});
        if (!c.oldReadable)
            t.mac->unreadable.insert(1);

        EXPECT_EQ(t.run(true), !c.fails);
        if (c.expectedTitle) {
            ASSERT_TRUE(t.mac->written.contains(1));
            EXPECT_EQ(t.mac->written.value(1).title, c.expectedTitle);
            EXPECT_EQ(t.mac->written.value(1).stamp.toLongLong(), c.expectedStamp.toLongLong());
        } else {
            EXPECT_TRUE(t.mac->written.isEmpty());
        }
        EXPECT_EQ(t.delegate.ends, QList<bool>{false});
        EXPECT_EQ(t.failed, c.fails);
    }
}

TEST(SyncOperationBackup, ProgressRisesToAHundredAndStoresAreOpenedAndClosed)
{
    Transfer t;
    fill(t.phone->items, 3, "p");
    EXPECT_TRUE(t.run(true));
    EXPECT_EQ(t.delegate.progresses, (QList<qint32>{0, 33, 66, 100}));
    EXPECT_EQ(t.mac->written.size(), 3);
    EXPECT_EQ(t.phone->startSyncs + t.mac->startSyncs, 2);
    EXPECT_EQ(t.phone->endSyncs + t.mac->endSyncs, 2);
}

TEST(SyncOperationListing, FailedListingIsNotAnEmptyCategory)
{
    struct Case
    {
        const char* name;
        bool backup;
        bool macCompares;
        bool emptySource;
        bool phoneListFails;
        bool macListFails;
        bool expectFailed;
    };
    const Case cases[] = {
        {"backup, empty phone", true, false, true, false, false, false},
        {"backup, phone not listed", true, false, false, true, false, true},
        {"restore, empty backup", false, false, true, false, false, false},
        {"restore, backup index unreadable", false, false, false, false, true, true},
        {"restore, phone not listed before matching", false, true, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transfer t;
        MemoryStore& source = c.backup ? *t.phone : *t.mac;
        if (!c.emptySource)
            fill(source.items, 3, "x");
        t.phone->listFails = c.phoneListFails;
        t.mac->listFails = c.macListFails;
        t.mac->compare = c.macCompares;

        EXPECT_FALSE(t.run(c.backup));
        EXPECT_EQ(t.failed, c.expectFailed);
        EXPECT_EQ(t.phone->gets + t.mac->gets, 0);
        EXPECT_EQ(t.phone->adds + t.mac->adds, 0);
        EXPECT_TRUE(t.phone->addBatchSizes.isEmpty());
        EXPECT_EQ(t.delegate.ends, QList<bool>{false});
    }
}

TEST(SyncOperationRestore, FortyFiveItemsGoInBatchesOfTwentyTwentyFive)
{
    Transfer t;
    fill(t.mac->items, 45, "b");
    t.phone->addBatches = true;
    EXPECT_TRUE(t.run(false));
    EXPECT_EQ(gMaxBatchNum, 20);
    EXPECT_EQ(t.phone->addBatchSizes, (QList<int>{20, 20, 5}));
    EXPECT_EQ(t.phone->written.size(), 45);
    // 0 ... (total - 1) * 100 / total, each id once.
    ASSERT_EQ(t.delegate.progresses.size(), 46);
    EXPECT_EQ(t.delegate.progresses.first(), 0);
    EXPECT_EQ(t.delegate.progresses.last(), 44 * 100 / 45);
    EXPECT_TRUE(std::is_sorted(t.delegate.progresses.cbegin(), t.delegate.progresses.cend()));
    EXPECT_EQ(t.delegate.ends, QList<bool>{false});
}

TEST(SyncOperationRestore, UnchangedItemsAreLeftOnlyOnTheirOwnPhone)
{
    struct Case
    {
        const char* name;
        QString phoneUUID;
        int expectedAdds;
    };
    // Backup 1 "a" (stamp 10) and 2 "b" (20); the phone has 1 "x" (10) and 2 "b" (21).
    const Case cases[] = {
        {"same phone: 1 left by its stamp, 2 matched by title", "PHONE-1", 0},
        {"another phone: 1 is added, 2 matched by title", "PHONE-2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transfer t;
        t.mac->compare = true;
        t.mac->uuid = "PHONE-1";
        t.phone->uuid = c.phoneUUID;
        t.mac->items = {{1, {"a", qint64(10)}}, {2, {"b", qint64(20)}}};
        t.phone->items = {{1, {"x", qint64(10)}}, {2, {"b", qint64(21)}}};
        EXPECT_TRUE(t.run(false));
        EXPECT_EQ(t.phone->adds, c.expectedAdds);
        EXPECT_TRUE(t.phone->setIDs.isEmpty());
        EXPECT_EQ(t.delegate.progresses, (QList<qint32>{0, 0, 50}));
    }
}

TEST(SyncOperationRestore, MergeLeavesMatchesOverwriteEditsChangedOnes)
{
    struct Case
    {
        const char* name;
        bool overWrite;
        bool editBatches;
        QList<qint64> expectedSets;
        QList<int> expectedEditBatches;
    };
    // Backup 1 "a" (5) matches phone 10 "a" (7): stamps differ. Backup 2 "b"
    // (6) matches phone 11 "b" (6): equal, never written.
    const Case cases[] = {
        {"merge", false, false, {}, {}},
        {"merge with edit batches", false, true, {}, {}},
        {"overwrite one by one", true, false, {10}, {}},
        {"overwrite in an edit batch", true, true, {}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transfer t;
        t.mac->compare = true;
        t.mac->uuid = "PHONE-1";
        t.phone->uuid = "PHONE-2";
        t.phone->editBatches = c.editBatches;
        t.mac->items = {{1, {"a", qint64(5)}}, {2, {"b", qint64(6)}}};
        t.phone->items = {{10, {"a", qint64(7)}}, {11, {"b", qint64(6)}}};
        EXPECT_TRUE(t.run(false, c.overWrite));
        EXPECT_EQ(t.phone->setIDs, c.expectedSets);
        EXPECT_EQ(t.phone->editBatchSizes, c.expectedEditBatches);
        EXPECT_EQ(t.phone->adds, 0);
    }
}

TEST(SyncOperationRestore, StoreInstalledApplicationsAreSkippedButCounted)
{
    Transfer t;
    t.mac->items = {{1, {"app", QStringLiteral("com.android.vending")}}, {2, {"data", QStringLiteral("own")}}};
    EXPECT_TRUE(t.run(false));
    EXPECT_EQ(t.phone->written.size(), 1);
    EXPECT_EQ(t.phone->written.first().title, "data");
    EXPECT_EQ(t.delegate.progresses, (QList<qint32>{0, 0, 50}));
}

TEST(SyncOperationRestore, CancelSendsThePendingBatchBeforeTheEnd)
{
    Transfer t;
    fill(t.mac->items, 30, "b");
    t.phone->addBatches = true;
    t.mac->beforeGet = [&](qint64) {
        if (t.mac->gets == 24) // while the 25th item is read
            t.job.cancel();
    };
    EXPECT_TRUE(t.run(false));
    EXPECT_EQ(t.phone->addBatchSizes, (QList<int>{20, 5}));
    EXPECT_EQ(t.delegate.ends, QList<bool>{true});
}

TEST(SyncOperationRestore, EveryWriteFailedIsAFailedRestore)
{
    Transfer t;
    fill(t.mac->items, 3, "b");
    t.mac->unreadable.insert(2); // a null item never enters a batch
    t.phone->addBatches = true;
    t.phone->writesFail = true;
    EXPECT_FALSE(t.run(false));
    EXPECT_EQ(t.phone->addBatchSizes, QList<int>{2});
    EXPECT_EQ(t.failedWrites, 3);
    EXPECT_EQ(t.delegate.ends, QList<bool>{false});
}

TEST(SyncOperationStops, PhoneGoneOrThrowingStoreStillEnds)
{
    {
        SCOPED_TRACE("phone gone mid-backup");
        Transfer t;
        fill(t.phone->items, 5, "p");
        t.phone->beforeGet = [&](qint64) {
            if (t.phone->gets == 2)
                t.device->setGone();
        };
        EXPECT_TRUE(t.run(true));
        EXPECT_EQ(t.mac->written.size(), 3);
        EXPECT_EQ(t.delegate.ends, QList<bool>{true});
    }
    {
        SCOPED_TRACE("a store throws");
        Transfer t;
        fill(t.phone->items, 5, "p");
        t.phone->beforeGet = [](qint64 nID) {
            if (nID == 3)
                throw std::runtime_error("broken record");
        };
        EXPECT_FALSE(t.run(true));
        EXPECT_TRUE(t.failed);
        EXPECT_EQ(t.phone->endSyncs + t.mac->endSyncs, 2);
        EXPECT_EQ(t.delegate.ends, QList<bool>{false});
    }
    {
        SCOPED_TRACE("cancelled before it starts");
        Transfer t;
        fill(t.phone->items, 5, "p");
        t.job.cancel();
        EXPECT_FALSE(t.run(true));
        EXPECT_EQ(t.phone->startSyncs, 0);
        EXPECT_EQ(t.delegate.ends, QList<bool>{true});
    }
}
