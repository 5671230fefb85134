// The first synchronisation: pairing by content, the rules, batches, and
// a run that ends early.
#include "EngineFixture.h"

using FirstSyncTest = EngineTest;

TEST_F(FirstSyncTest, bothSidesEmptyWritesNoStateAndEndsAt100)
{
    sync();
    EXPECT_FALSE(QFile::exists(statePath()));
    EXPECT_TRUE(storedInstance().isEmpty());
}

TEST_F(FirstSyncTest, unmatchedItemsAreCopiedBothWaysAndPaired)
{
    pc.add(QStringLiteral("Ann"));
    pc.add(QStringLiteral("Bob"));
    ph.add(QStringLiteral("Cid"));
    sync();
    expectConverged();
    EXPECT_EQ(pc.count(), 3);
    const QXBackList state(statePath());
    ASSERT_TRUE(state.f_IsLoad());
    EXPECT_EQ(state.f_Count(), 3);
    EXPECT_EQ(stateBytes().size(), 40 + 96 * (2 + 1 + 1)) << "room for every item of both sides, and one";
    EXPECT_EQ(storedInstance(), QStringLiteral("instance-1"));

    // The next run finds nothing to do.
    resetCounts();
    const QByteArray before = stateBytes();
    sync();
    EXPECT_EQ(pc.adds + pc.sets + pc.deletes + ph.adds + ph.sets + ph.deletes, 0);
    EXPECT_EQ(stateBytes(), before);
}

TEST_F(FirstSyncTest, matchedPairsFollowTheRule)
{
    struct Case
    {
        qint64 rule;
        qint64 macStamp;
        qint64 phoneStamp;
        int macSets;
        int phoneSets;
        int macAdds;
        int phoneAdds;
        int pairs;
    };
    const Case cases[] = {
        {0, 10, 20, 0, 1, 0, 0, 1}, // Mac wins
        {1, 20, 10, 1, 0, 0, 0, 1}, // phone wins
        {2, 10, 10, 1, 0, 0, 0, 1}, // equal stamps: the phone
        {2, 30, 10, 0, 1, 0, 0, 1}, // the newer Mac item
        {3, 10, 20, 0, 0, 1, 1, 2}, // both kept
        {7, 10, 20, 0, 0, 0, 0, 0}, // no rule: paired only, nothing to save
    };
    for (const Case& c : cases) {
        pc.items = {{1000, c.macStamp, QStringLiteral("Ann")}};
        ph.items = {{1, c.phoneStamp, QStringLiteral("Ann")}};
        QFile::remove(statePath());
        resetCounts();
        sync(c.rule);
        EXPECT_EQ(pc.sets, c.macSets) << c.rule;
        EXPECT_EQ(ph.sets, c.phoneSets) << c.rule;
        EXPECT_EQ(pc.adds, c.macAdds) << c.rule;
        EXPECT_EQ(ph.adds, c.phoneAdds) << c.rule;
        const QXBackList state(statePath());
        EXPECT_EQ(state.f_Count(), c.pairs) << c.rule;
    }
}

TEST_F(FirstSyncTest, secondIdenticalPhoneItemIsAddedToTheMac)
{
    pc.add(QStringLiteral("Ann"));
    ph.add(QStringLiteral("Ann"));
    ph.add(QStringLiteral("Ann"));
    sync(0);
    EXPECT_EQ(pc.count(), 2);
    EXPECT_EQ(ph.count(), 2);
    EXPECT_EQ(QXBackList(statePath()).f_Count(), 2);
}

TEST_F(FirstSyncTest, contactsGoToThePhoneInBatches)
{
    plugin->contact = true;
    for (int i = 0; i < 45; ++i)
        pc.add(QStringLiteral("Contact %1").arg(i));
    sync();
    EXPECT_EQ(ph.batches, (QList<int>{20, 20, 5}));
    expectConverged();
    EXPECT_EQ(QXBackList(statePath()).f_Count(), 45);
}

TEST_F(FirstSyncTest, aBatchThePhoneFillsOnlyInPartFailsTheRun)
{
    plugin->contact = true;
    for (int i = 0; i < 5; ++i)
        pc.add(QStringLiteral("Contact %1").arg(i));
    ph.fillOnly = 3;
    EXPECT_EQ(run(), IQXSyncPlugin::statusFailed);
    EXPECT_LT(plugin->getSyncProcess(), 100);
    EXPECT_FALSE(QFile::exists(statePath()));
    EXPECT_TRUE(storedInstance().isEmpty());
}

TEST_F(FirstSyncTest, linkLostAfterTheThirdItemSavesNothingAndTheRerunConverges)
{
    for (int i = 0; i < 6; ++i)
        ph.add(QStringLiteral("Phone %1").arg(i));
    pc.add(QStringLiteral("Phone 1"));
    ph.linkLostAfterGets = 3;
    EXPECT_EQ(run(), IQXSyncPlugin::statusFailed);
    EXPECT_LT(plugin->getSyncProcess(), 100);
    EXPECT_FALSE(QFile::exists(statePath()));

    ph.linkLostAfterGets = -1;
    sync();
    expectConverged();
    EXPECT_EQ(pc.count(), 6) << "the rerun pairs what the first try copied by content";
}

TEST_F(FirstSyncTest, aFailingMacWriteEndsTheRun)
{
    ph.add(QStringLiteral("Ann"));
    pc.failWrites = true;
    EXPECT_EQ(run(), IQXSyncPlugin::statusFailed);
    EXPECT_FALSE(QFile::exists(statePath()));
}

TEST_F(FirstSyncTest, storesWithItemObjectsPairTheSameWay)
{
    pc.itemObjects = true;
    plugin->contact = true;
    for (int i = 0; i < 25; ++i)
        pc.add(QStringLiteral("Contact %1").arg(i));
    ph.add(QStringLiteral("Contact 0"));
    ph.add(QStringLiteral("Phone only"));
    sync(0);
    EXPECT_EQ(ph.batches, (QList<int>{20, 4}));
    EXPECT_EQ(ph.sets, 1) << "the matched pair under rule 0";
    expectConverged();
    EXPECT_EQ(pc.count(), 26);
    EXPECT_EQ(QXBackList(statePath()).f_Count(), 26);

    resetCounts();
    sync(0);
    EXPECT_EQ(pc.adds + pc.sets + pc.deletes + ph.adds + ph.sets + ph.deletes, 0);
}
