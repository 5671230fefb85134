// The incremental pass: the change table, deletions both ways, the
// mass-deletion guard, and a pass that ends early.
#include "EngineFixture.h"

namespace {

class IncrementalSyncTest : public EngineTest
{
public:
    // n paired items, "Item i" on both sides.
    void pairItems(int n)
    {
        for (int i = 0; i < n; ++i)
            pc.add(QStringLiteral("Item %1").arg(i));
        sync();
        ASSERT_EQ(ph.count(), n);
        resetCounts();
    }
    qint64 macID(const QString& content) const { return idOf(pc, content); }
    qint64 phoneID(const QString& content) const { return idOf(ph, content); }
    static qint64 idOf(const MemoryStore& store, const QString& content)
    {
        for (const MemoryItem& item : store.items) {
            if (item.content == content)
                return item.id;
        }
        return -1;
    }
};

} // namespace

TEST_F(IncrementalSyncTest, noChangeWritesNothing)
{
    pairItems(3);
    const QByteArray before = stateBytes();
    sync();
    EXPECT_EQ(pc.adds + pc.sets + pc.deletes + ph.adds + ph.sets + ph.deletes, 0);
    EXPECT_EQ(stateBytes(), before);
}

TEST_F(IncrementalSyncTest, changesTravelByTheTable)
{
    struct Case
    {
        const char* name;
        qint64 rule;
        std::function<void(IncrementalSyncTest&)> change;
        QStringList expected;
    };
    const Case cases[] = {
        {"Mac edit", 2, [](IncrementalSyncTest& t) { t.pc.edit(t.macID("Item 0"), "Mac 0"); },
         {"Item 1", "Mac 0"}},
        {"phone edit", 2, [](IncrementalSyncTest& t) { t.ph.edit(t.phoneID("Item 0"), "Phone 0"); },
         {"Item 1", "Phone 0"}},
        {"both edited, equal stamps: the phone", 2,
         [](IncrementalSyncTest& t) {
             t.pc.edit(t.macID("Item 0"), "Mac 0");
             t.ph.edit(t.phoneID("Item 0"), "Phone 0");
             t.pc.items[0].stamp = t.ph.items[0].stamp = 90000;
         },
         {"Item 1", "Phone 0"}},
        {"both edited, Mac wins", 0,
         [](IncrementalSyncTest& t) {
             t.pc.edit(t.macID("Item 0"), "Mac 0");
             t.ph.edit(t.phoneID("Item 0"), "Phone 0");
         },
         {"Item 1", "Mac 0"}},
        {"both edited, both kept", 3,
         [](IncrementalSyncTest& t) {
             t.pc.edit(t.macID("Item 0"), "Mac 0");
             t.ph.edit(t.phoneID("Item 0"), "Phone 0");
         },
         {"Item 1", "Mac 0", "Phone 0"}},
        {"deleted on the phone", 2, [](IncrementalSyncTest& t) { t.ph.remove(t.phoneID("Item 0")); }, {"Item 1"}},
        {"deleted on the Mac", 2, [](IncrementalSyncTest& t) { t.pc.remove(t.macID("Item 0")); }, {"Item 1"}},
        {"deleted on the phone, changed on the Mac, Mac wins", 0,
         [](IncrementalSyncTest& t) {
             t.ph.remove(t.phoneID("Item 0"));
             t.pc.edit(t.macID("Item 0"), "Mac 0");
         },
         {"Item 1", "Mac 0"}},
        {"deleted on the Mac, edited later on the phone", 2,
         [](IncrementalSyncTest& t) {
             t.pc.remove(t.macID("Item 0"));
             t.ph.edit(t.phoneID("Item 0"), "Phone 0");
         },
         {"Item 1", "Phone 0"}},
        {"new on both sides", 2,
         [](IncrementalSyncTest& t) {
             t.pc.add("New Mac");
             t.ph.add("New phone");
         },
         {"Item 0", "Item 1", "New Mac", "New phone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pc.items.clear();
        ph.items.clear();
        QFile::remove(statePath());
        pairItems(2);
        c.change(*this);
        sync(c.rule);
        expectConverged();
        EXPECT_EQ(pc.contents(), c.expected);

        // The new state leaves nothing to do.
        resetCounts();
        sync(c.rule);
        EXPECT_EQ(pc.adds + pc.sets + pc.deletes + ph.adds + ph.sets + ph.deletes, 0);
    }
}

TEST_F(IncrementalSyncTest, macEditCarriesThePhonesNewStamp)
{
    pairItems(1);
    pc.edit(macID("Item 0"), QStringLiteral("Mac 0"));
    sync();
    const QXBackList state(statePath());
    ASSERT_EQ(state.f_Count(), 1);
    EXPECT_EQ(state.f_GetBackByIndex(0)->ldtPH, ph.items[0].stamp);
    EXPECT_EQ(state.f_GetBackByIndex(0)->ldtPC, pc.items[0].stamp);
}

TEST_F(IncrementalSyncTest, guardAsksAboveItsThresholds)
{
    plugin->contact = true;
    struct Case
    {
        int contacts;
        int deletedOnPhone;
        int deletedOnMac;
        QVariant asked; // invalid: not asked
    };
    const Case cases[] = {
        {100, 26, 0, 25}, {100, 25, 0, {}}, {40, 21, 0, 50}, {40, 20, 0, {}},
        {100, 0, 26, 25}, {40, 0, 21, 50},  {40, 0, 20, {}}, {60, 20, 21, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contacts << "/" << c.deletedOnPhone << "/" << c.deletedOnMac);
        pc.items.clear();
        ph.items.clear();
        QFile::remove(statePath());
        pairItems(c.contacts);
        for (int i = 0; i < c.deletedOnPhone; ++i)
            ph.remove(phoneID(QStringLiteral("Item %1").arg(i)));
        for (int i = 0; i < c.deletedOnMac; ++i)
            pc.remove(macID(QStringLiteral("Item %1").arg(c.contacts - 1 - i)));
        pub.asked.clear();
        pub.answer = true;
        sync();
        if (c.asked.isValid())
            EXPECT_EQ(pub.asked, QList<QVariant>{c.asked});
        else
            EXPECT_TRUE(pub.asked.isEmpty());
        expectConverged();
        EXPECT_EQ(pc.count(), c.contacts - c.deletedOnPhone - c.deletedOnMac);
    }
}

TEST_F(IncrementalSyncTest, guardAnsweredNoChangesNothing)
{
    plugin->contact = true;
    pairItems(10);
    for (int i = 0; i < 6; ++i)
        ph.remove(phoneID(QStringLiteral("Item %1").arg(i)));
    pc.add(QStringLiteral("New Mac"));
    const QByteArray before = stateBytes();
    pub.answer = false;
    sync();
    EXPECT_EQ(pub.asked, QList<QVariant>{50});
    EXPECT_EQ(pc.count(), 11);
    EXPECT_EQ(ph.count(), 4);
    EXPECT_EQ(pc.adds + pc.sets + pc.deletes + ph.adds + ph.sets + ph.deletes, 0);
    EXPECT_EQ(stateBytes(), before);
}

TEST_F(IncrementalSyncTest, guardNeverAsksForOtherModules)
{
    pairItems(10);
    for (int i = 0; i < 10; ++i)
        ph.remove(phoneID(QStringLiteral("Item %1").arg(i)));
    sync();
    EXPECT_TRUE(pub.asked.isEmpty());
    EXPECT_EQ(pc.count(), 0);
}

TEST_F(IncrementalSyncTest, aFailedReadOnEitherSideChangesNothing)
{
    for (MemoryStore* side : {&pc, &ph}) {
        SCOPED_TRACE(side == &pc ? "Mac" : "phone");
        pc.items.clear();
        ph.items.clear();
        QFile::remove(statePath());
        pairItems(3);
        pc.add(QStringLiteral("New Mac"));
        const QByteArray before = stateBytes();
        side->failListRead = true;
        EXPECT_EQ(run(), IQXSyncPlugin::statusFailed);
        EXPECT_LT(plugin->getSyncProcess(), 100);
        side->failListRead = false;
        EXPECT_EQ(pc.count(), 4);
        EXPECT_EQ(ph.count(), 3);
        EXPECT_EQ(stateBytes(), before);
    }
}

// One item its side cannot read (while that side still answers) is left as
// it stands and named; the pass goes on, and the next run takes it.
TEST_F(IncrementalSyncTest, anItemThatCannotBeReadIsLeftNamedAndThePassGoesOn)
{
    for (const bool onPhone : {true, false}) {
        SCOPED_TRACE(onPhone ? "a phone item" : "a Mac item");
        pc.items.clear();
        ph.items.clear();
        pub.notRead.clear();
        QFile::remove(statePath());
        pairItems(3);
        MemoryStore& edited = onPhone ? ph : pc;
        edited.edit(idOf(edited, "Item 0"), QStringLiteral("New 0"));
        edited.edit(idOf(edited, "Item 1"), QStringLiteral("New 1"));
        edited.unreadableID = idOf(edited, "New 0");
        EXPECT_EQ(run(), IQXSyncPlugin::statusRunning);
        EXPECT_EQ(plugin->getSyncProcess(), 100);
        EXPECT_EQ(pub.notRead, QStringList{QString::number(edited.unreadableID)});
        MemoryStore& other = onPhone ? pc : ph;
        EXPECT_EQ(other.contents(), (QStringList{"Item 0", "Item 2", "New 1"}));
        edited.unreadableID = -1;

        sync();
        expectConverged();
        EXPECT_EQ(pc.contents(), (QStringList{"Item 2", "New 0", "New 1"}));
    }
}

TEST_F(IncrementalSyncTest, aFailingPhoneWriteEndsThePass)
{
    pairItems(2);
    pc.edit(macID("Item 0"), QStringLiteral("Mac 0"));
    ph.failWrites = true;
    EXPECT_EQ(run(), IQXSyncPlugin::statusFailed);
    ph.failWrites = false;
    sync();
    expectConverged();
    EXPECT_EQ(pc.contents(), (QStringList{"Item 1", "Mac 0"}));
}

TEST_F(IncrementalSyncTest, aPairedWriteFailingAfterAnotherChangeIsDecidedAgainNotDoubled)
{
    for (const bool phoneFails : {true, false}) {
        SCOPED_TRACE(phoneFails ? "the phone's write fails" : "the Mac's write fails");
        pc.items.clear();
        ph.items.clear();
        QFile::remove(statePath());
        pairItems(3);
        // Two edits travel from one side; the second one's write fails on the other.
        MemoryStore& edited = phoneFails ? pc : ph;
        MemoryStore& failing = phoneFails ? ph : pc;
        edited.edit(idOf(edited, "Item 0"), QStringLiteral("New 0"));
        edited.edit(idOf(edited, "Item 1"), QStringLiteral("New 1"));
        failing.failWritesTo = idOf(failing, "Item 1");
        EXPECT_EQ(run(), IQXSyncPlugin::statusFailed);
        failing.failWritesTo = -1;

        sync();
        expectConverged();
        EXPECT_EQ(pc.contents(), (QStringList{"Item 2", "New 0", "New 1"}));
        EXPECT_EQ(ph.count(), 3);
    }
}

TEST_F(IncrementalSyncTest, aFailedDeletionKeepsThePairForTheNextRun)
{
    for (const bool onPhone : {true, false}) {
        SCOPED_TRACE(onPhone ? "the phone's deletion fails" : "the Mac's deletion fails");
        pc.items.clear();
        ph.items.clear();
        QFile::remove(statePath());
        pairItems(2);
        // Removed on one side; the other side's deletion fails once.
        MemoryStore& removed = onPhone ? pc : ph;
        MemoryStore& failing = onPhone ? ph : pc;
        failing.failWritesTo = idOf(failing, "Item 0");
        removed.remove(idOf(removed, "Item 0"));
        sync();
        failing.failWritesTo = -1;
        EXPECT_EQ(failing.count(), 2);

        // The next run deletes it instead of copying it back.
        sync();
        expectConverged();
        EXPECT_EQ(pc.contents(), QStringList{"Item 1"});
    }
}

TEST_F(IncrementalSyncTest, aStopMidPassThenARerunNeitherDoublesNorLoses)
{
    pairItems(4);
    for (int i = 0; i < 6; ++i)
        ph.add(QStringLiteral("Phone %1").arg(i));
    pc.edit(macID("Item 3"), QStringLiteral("Mac 3"));
    ph.onGet = [this](int gets) {
        if (gets == 3)
            plugin->stopSync();
    };
    EXPECT_EQ(run(), IQXSyncPlugin::statusIdle);
    EXPECT_LT(plugin->getSyncProcess(), 100);
    ph.onGet = nullptr;
    sync();
    expectConverged();
    EXPECT_EQ(pc.count(), 10);
    EXPECT_TRUE(pc.contents().contains(QStringLiteral("Mac 3")));

    // A Mac write failing mid-pass, then a rerun: the same.
    resetCounts();
    for (int i = 0; i < 4; ++i)
        ph.add(QStringLiteral("More %1").arg(i));
    ph.onGet = [this](int gets) { pc.failWrites = gets >= 2; };
    EXPECT_EQ(run(), IQXSyncPlugin::statusFailed);
    ph.onGet = nullptr;
    pc.failWrites = false;
    sync();
    expectConverged();
    EXPECT_EQ(pc.count(), 14);
}
