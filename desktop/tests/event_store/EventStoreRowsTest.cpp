// The event store's rows: events, their item links, sub-events, phone
// pairings and cached places, as the store keeps them.
#include "OBLEventDBManager.h"
#include "OBLGEOInfo.h"
#include "OBLManualEvent.h"
#include "OBLTemporaryHome.h"
#include "OBLZeltoMCPEvent.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMgr.h"
#include "PCMediaDatabase.h"
#include "PCSyncDevice.h"
#include "ScriptedDevice.h"
#include "TemporaryEventStore.h"
#include "VLDatabase.h"
#include "VLResultSet.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

template<class Kind = OBLManualEvent>
std::shared_ptr<OBLEvent> event(const QString& uuid, qint64 count, int status = OBLEvent::Normal,
                                double date = 1'400'000'000)
{
    return OBLEvent::initByUUID<Kind>(uuid, status, QStringLiteral("name ") + uuid, count,
                                      QDateTime::fromSecsSinceEpoch(qint64(date), Qt::UTC),
                                      QDateTime::fromSecsSinceEpoch(1'400'000'100, Qt::UTC), {});
}

QStringList events(OBLEventDBManager& store, bool includeSubEvents)
{
    QStringList uuids;
    store.enumerateEventWithOrder(0, includeSubEvents, [&](const std::shared_ptr<OBLEvent>& e, int, bool&) {
        uuids.append(e->uuid());
    });
    return uuids;
}

QStringList itemLinks(OBLEventDBManager& store)
{
    QStringList links;
    store.enumerateItemUUIDForAllEvent([&](const QString& id, int, bool&) { links.append(id); });
    links.sort();
    return links;
}

} // namespace

class eventStoreRows : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        // Library removals read the events' remaining files from the library.
        OBLSingleton<PCMediaDatabase>::replace(std::make_shared<PCMediaDatabase>());
        PCMediaDatabase::sharedPCMediaDatabase()->updateDBVersion20300000();
        m_events.emplace();
        store = m_events->store();
    }
    void TearDown() override
    {
        store.reset();
        m_events.reset();
        OBLSingleton<PCCoreDataMgr>::reset();
        OBLSingleton<PCMediaDatabase>::reset();
        OBLHomeTest::TearDown();
    }

    QString path() const { return m_events->path(); }

    std::shared_ptr<OBLEventDBManager> store;

private:
    std::optional<TemporaryEventStore> m_events;
};

TEST_F(eventStoreRows, insertsOnlyCountedEventsAndRewritesWholeRows)
{
    const auto empty = event(QStringLiteral("EMPTY"), 0);
    const auto converting = event(QStringLiteral("NEW"), -1);
    EXPECT_TRUE(store->addEvents({empty, converting}));
    EXPECT_FALSE(store->queryEventByUUID(QStringLiteral("EMPTY")));
    EXPECT_EQ(converting->itemCount(), 0);
    EXPECT_EQ(store->queryEventByUUID(QStringLiteral("NEW"))->itemCount(), 0);

    // A soft-deleted row is rewritten whole, its status too; the class
    // follows the stored type.
    ASSERT_TRUE(store->addEvents({event<OBLZeltoMCPEvent>(QStringLiteral("P"), 2, OBLEvent::SoftDeleted)}));
    const auto soft = store->queryEventByUUID(QStringLiteral("P"));
    ASSERT_TRUE(std::dynamic_pointer_cast<OBLZeltoMCPEvent>(soft));
    EXPECT_EQ(soft->status(), OBLEvent::SoftDeleted);
    EXPECT_TRUE(store->updateEvents({event(QStringLiteral("P"), 5, OBLEvent::Normal, 1'500'000'000)}));
    const auto rewritten = store->queryEventByUUID(QStringLiteral("P"));
    EXPECT_EQ(rewritten->type(), OBLEvent::Manual);
    EXPECT_EQ(rewritten->status(), OBLEvent::Normal);
    EXPECT_EQ(rewritten->itemCount(), 5);
    EXPECT_EQ(rewritten->eventDate().toSecsSinceEpoch(), 1'500'000'000);
    EXPECT_EQ(rewritten->latitude(), 255.0);
}

TEST_F(eventStoreRows, countsAndEnumerationsHonourSubEventsOrderAndStop)
{
    ASSERT_TRUE(store->addEvents({event(QStringLiteral("OLD"), 3, OBLEvent::Normal, 1'000),
                                  event(QStringLiteral("NEW"), 1, OBLEvent::Normal, 3'000),
                                  event(QStringLiteral("SUB"), 2, OBLEvent::SubEvent, 2'000),
                                  event<OBLZeltoMCPEvent>(QStringLiteral("GONE"), 9, OBLEvent::SoftDeleted, 4'000)}));
    EXPECT_EQ(store->eventCountIncludSubEvent(true), 4u);
    EXPECT_EQ(store->eventCountIncludSubEvent(false), 2u);
    EXPECT_EQ(events(*store, false), (QStringList{"NEW", "OLD"}));
    EXPECT_EQ(events(*store, true), (QStringList{"GONE", "NEW", "SUB", "OLD"}));
    QStringList byCount;
    store->enumerateEventByType(OBLEvent::Manual, 1, true,
                                [&](const std::shared_ptr<OBLEvent>& e, int, bool&) { byCount.append(e->uuid()); });
    EXPECT_EQ(byCount, (QStringList{"OLD", "SUB", "NEW"}));
    int calls = 0;
    EXPECT_TRUE(store->enumerateEventWithOrder(0, true, [&](const std::shared_ptr<OBLEvent>&, int, bool& stop) {
        ++calls;
        stop = true;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(store->queryEventByUUID(QStringLiteral("GONE"))->status(), OBLEvent::SoftDeleted);
    EXPECT_TRUE(store->restoreAllSubEvents());
    EXPECT_EQ(store->eventCountIncludSubEvent(false), 3u);
}

TEST_F(eventStoreRows, removalsSoftDeletePhoneEventsAndTakeSubEventsAlong)
{
    ASSERT_TRUE(store->addEvents({event<OBLZeltoMCPEvent>(QStringLiteral("PHONE"), 1), event(QStringLiteral("ROOT"), 1),
                                  event(QStringLiteral("S1"), 1, OBLEvent::SubEvent),
                                  event(QStringLiteral("S2"), 1, OBLEvent::SubEvent), event(QStringLiteral("LONE"), 1)}));
    for (const char* uuid : {"PHONE", "ROOT", "S1", "S2", "LONE"})
        ASSERT_TRUE(store->addItems({QStringLiteral("m-") + QString::fromLatin1(uuid)}, {0}, QString::fromLatin1(uuid)));
    ASSERT_TRUE(store->addSubEvents({QStringLiteral("S1"), QStringLiteral("S2")}, QStringLiteral("ROOT")));
    ASSERT_TRUE(store->addLocalEvent(QStringLiteral("PHONE"), QStringLiteral("s"), QStringLiteral("D"),
                                     QStringLiteral("R")));

    EXPECT_TRUE(store->removeEvents({QStringLiteral("PHONE"), QStringLiteral("NO-ROW")}));
    const auto phone = store->queryEventByUUID(QStringLiteral("PHONE"));
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->status(), OBLEvent::SoftDeleted);
    EXPECT_EQ(phone->itemCount(), 0);
    EXPECT_TRUE(store->isLocalEventOnAnyDevice(QStringLiteral("PHONE")));
    EXPECT_FALSE(store->isItemBelongToAnyEvent(QStringLiteral("m-PHONE")));

    EXPECT_TRUE(store->isItem(QStringLiteral("m-S1"), QStringLiteral("ROOT")));
    EXPECT_TRUE(store->removeEvents({QStringLiteral("S1")}));
    EXPECT_TRUE(store->queryEventByUUID(QStringLiteral("ROOT")));
    EXPECT_TRUE(store->removeEvents({QStringLiteral("ROOT")}));
    QStringList left = events(*store, true);
    left.sort();
    EXPECT_EQ(left, (QStringList{"LONE", "PHONE"}));
    EXPECT_EQ(itemLinks(*store), QStringList{"m-LONE"});

    // Forgetting it for the phone that holds its only pairing.
    EXPECT_TRUE(store->removeSoftDeleteEvent({QStringLiteral("PHONE")}, QStringLiteral("D")));
    EXPECT_FALSE(store->queryEventByUUID(QStringLiteral("PHONE")));
    EXPECT_FALSE(store->isLocalEventOnAnyDevice(QStringLiteral("PHONE")));
}

TEST_F(eventStoreRows, subEventLinksGoWithOrWithoutTheirEvents)
{
    ASSERT_TRUE(store->addEvents({event(QStringLiteral("ROOT"), 1), event(QStringLiteral("S1"), 1),
                                  event(QStringLiteral("S2"), 1)}));
    ASSERT_TRUE(store->addItems({QStringLiteral("r")}, {0}, QStringLiteral("ROOT")));
    ASSERT_TRUE(store->addItems({QStringLiteral("s")}, {0}, QStringLiteral("S1")));
    ASSERT_TRUE(store->addSubEvents({QStringLiteral("S1"), QStringLiteral("S2")}, QStringLiteral("ROOT")));
    EXPECT_TRUE(store->removeAllSubRootPairByRootEvent(QStringLiteral("ROOT")));
    EXPECT_EQ(events(*store, true).size(), 3);
    EXPECT_FALSE(store->isItem(QStringLiteral("s"), QStringLiteral("ROOT")));

    ASSERT_TRUE(store->addSubEvents({QStringLiteral("S1"), QStringLiteral("S2")}, QStringLiteral("ROOT")));
    EXPECT_TRUE(store->removeAllSubEventForRootEvent(QStringLiteral("ROOT")));
    EXPECT_EQ(events(*store, true), QStringList{"ROOT"});
    EXPECT_EQ(itemLinks(*store), QStringList{"r"});
}

TEST_F(eventStoreRows, itemLinksFollowTheOldestLinkRule)
{
    ASSERT_TRUE(store->addEvents({event(QStringLiteral("A"), 1), event(QStringLiteral("B"), 1)}));
    const struct
    {
        QStringList ids;
        QList<int> types;
        const char* event;
        bool answer;
    } refused[] = {
        {{"x", "y"}, {0}, "A", false},
        {{}, {}, "A", false},
        {{"x"}, {0}, "NO-ROW", true},
    };
    for (const auto& c : refused)
        EXPECT_EQ(store->addItems(c.ids, c.types, QString::fromLatin1(c.event)), c.answer) << c.event;
    EXPECT_TRUE(itemLinks(*store).isEmpty());

    ASSERT_TRUE(store->addItems({QStringLiteral("m")}, {0}, QStringLiteral("A")));
    ASSERT_TRUE(store->addItems({QStringLiteral("m")}, {0}, QStringLiteral("A")));
    EXPECT_EQ(itemLinks(*store), QStringList{"m"});
    // The oldest link names A: B gets its link, and a second one after it.
    ASSERT_TRUE(store->addItems({QStringLiteral("m")}, {0}, QStringLiteral("B")));
    ASSERT_TRUE(store->addItems({QStringLiteral("m")}, {0}, QStringLiteral("B")));
    EXPECT_EQ(itemLinks(*store), (QStringList{"m", "m", "m"}));
    QStringList holders;
    store->enumerateEventUUIDsForMediaUUID(QStringLiteral("m"), [&](const QString& e, int, bool&) { holders.append(e); });
    holders.sort();
    EXPECT_EQ(holders, (QStringList{"A", "B", "B"}));

    // Removing the item's links from A leaves A empty: it goes.
    EXPECT_TRUE(store->removeItems({QStringLiteral("m")}, QStringLiteral("A")));
    EXPECT_FALSE(store->queryEventByUUID(QStringLiteral("A")));
    EXPECT_TRUE(store->queryEventByUUID(QStringLiteral("B")));
}

TEST_F(eventStoreRows, pairingsAreKeptPerPhone)
{
    EXPECT_TRUE(store->addLocalEvent(QStringLiteral("L"), QStringLiteral("s1"), QStringLiteral("D1"),
                                     QStringLiteral("R1")));
    EXPECT_TRUE(store->addLocalEvent(QStringLiteral("L"), QStringLiteral("s2"), QStringLiteral("D2"),
                                     QStringLiteral("R2")));
    EXPECT_TRUE(store->addLocalEvent(QStringLiteral("L"), QStringLiteral("s2"), QStringLiteral("D2"),
                                     QStringLiteral("R2")));
    EXPECT_FALSE(store->addLocalEvent(QStringLiteral("L"), QString(), QStringLiteral("D2"), QStringLiteral("R2")));
    EXPECT_EQ(store->queryRemoteEventUUIDWithLocalEventUUID(QStringLiteral("L"), QStringLiteral("D2")),
              QStringLiteral("R2"));
    EXPECT_EQ(store->queryLocalEventUUIDWithRemoteEventUUID(QStringLiteral("R1"), QStringLiteral("D1")),
              QStringLiteral("L"));
    QStringList pairs;
    store->enumerateLocalRemotePairForDevice(QStringLiteral("D2"),
                                             [&](const QString& l, const QString& r, const QString& s, int, bool&) {
                                                 pairs.append(l + r + s);
                                             });
    EXPECT_EQ(pairs, (QStringList{"LR2s2", "LR2s2"}));
    EXPECT_TRUE(store->removeLocalEventOnRemoteDevice(QStringLiteral("D2"), QStringLiteral("R2")));
    EXPECT_FALSE(store->isLocalEvent(QStringLiteral("L"), QStringLiteral("D2"), QStringLiteral("R2")));
    EXPECT_TRUE(store->isLocalEvent(QStringLiteral("L"), QStringLiteral("D1"), QStringLiteral("R1")));
    EXPECT_TRUE(store->removeAllLocalEventOnRemoteDevice(QStringLiteral("D1")));
    EXPECT_FALSE(store->isLocalEventOnAnyDevice(QStringLiteral("L")));
}

TEST_F(eventStoreRows, aConnectedPhoneBelowVersionFivePointFiveGetsNoPairing)
{
    const struct
    {
        const char* name;
        const char* version; // null: no phone connected
        bool stored;
    } cases[] = {{"5.0", "5.0", false}, {"5.5", "5.5", true}, {"6.1", "6.1", true}, {"no phone", nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<PCSyncDevicePtr> phones;
        if (c.version) {
            auto device = std::make_shared<ScriptedDevice>();
            device->setVeldraVersion(QString::fromLatin1(c.version));
            auto phone = std::make_shared<PCSyncDevice>(device);
            phone->setDeviceUUID(QStringLiteral("V"));
            phone->setDeviceState(3); // mounted
            phones.append(phone);
        }
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray(phones);
        const QString local = QStringLiteral("L ") + QString::fromLatin1(c.name);
        EXPECT_EQ(store->addLocalEvent(local, QStringLiteral("s"), QStringLiteral("V"), QStringLiteral("R")), c.stored);
        EXPECT_EQ(store->isLocalEventOnAnyDevice(local), c.stored);
    }
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
}

TEST_F(eventStoreRows, placesMatchWithinAMetreAndNeverWithoutACoordinate)
{
    EXPECT_TRUE(store->addGEOInfos({std::make_shared<OBLGEOInfo>(25.033004, 121.564996, QStringLiteral("Taiwan"),
                                                                 QString(), QString(), QStringLiteral("Taipei"),
                                                                 QString())}));
    const auto found = store->queryGEOInfoWithLatitude(25.033, 121.565);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->latitude(), 25.033);
    EXPECT_EQ(found->longitude(), 121.565);
    EXPECT_EQ(found->locality(), QStringLiteral("Taipei"));
    EXPECT_TRUE(found->administrativeArea().isNull());
    EXPECT_FALSE(store->queryGEOInfoWithLatitude(255, 121.565));
    EXPECT_FALSE(store->queryGEOInfoWithLatitude(25.04, 121.565));

    // Near the cached place: nothing added. At 255: added each time.
    EXPECT_TRUE(store->addGEOInfos({std::make_shared<OBLGEOInfo>(25.033009, 121.564996),
                                    std::make_shared<OBLGEOInfo>(255, 255), std::make_shared<OBLGEOInfo>(255, 255)}));
    {
        VLDatabase db;
        ASSERT_TRUE(db.openReadOnly(path()));
        auto rows = db.executeQuery(QStringLiteral("SELECT COUNT(*) FROM tGEOInfo"));
        ASSERT_TRUE(rows && rows->next());
        EXPECT_EQ(rows->intForColumnIndex(0), 3);
    }
    EXPECT_TRUE(store->removeAllGEOInfo());
    EXPECT_FALSE(store->queryGEOInfoWithLatitude(25.033, 121.565));
}

TEST_F(eventStoreRows, fortyThousandItemsGoInAndOutInOneCall)
{
    QStringList ids;
    QList<int> types;
    for (int i = 0; i < 40'000; ++i) {
        ids.append(QStringLiteral("media-%1").arg(i));
        types.append(i % 5 ? OBLEvent::BurstMember : OBLEvent::PlainItem);
    }
    ASSERT_TRUE(store->addEvents({event(QStringLiteral("BIG"), 8'000), event(QStringLiteral("SMALL"), 2)}));
    ASSERT_TRUE(store->addItems(ids, types, QStringLiteral("BIG")));
    ASSERT_TRUE(store->addItems({QStringLiteral("media-0"), QStringLiteral("other")}, {0, 0}, QStringLiteral("SMALL")));
    EXPECT_EQ(itemLinks(*store).size(), 40'002);

    // A library removal of all of them: BIG empties and goes, SMALL keeps
    // one plain item.
    ASSERT_TRUE(store->removeItemsFromAllEvents(ids));
    EXPECT_FALSE(store->queryEventByUUID(QStringLiteral("BIG")));
    const auto small = store->queryEventByUUID(QStringLiteral("SMALL"));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->itemCount(), 1);
    EXPECT_EQ(itemLinks(*store), QStringList{"other"});
}

TEST_F(eventStoreRows, aNewEventsLinksAreStoredInTheOrderGivenEachFileOnce)
{
    // Sizes on either side of the runs of rows written together, some with
    // files listed twice.
    const struct
    {
        int files;
        int repeatEvery;
    } cases[] = {{1, 0}, {3, 0}, {4, 0}, {5, 2}, {33, 0}, {255, 0}, {256, 0}, {257, 7}, {600, 3}, {1'000, 0}};
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        const QString uuid = QStringLiteral("NEW-%1").arg(++made);
        QStringList ids;
        QList<int> types;
        QStringList expected;
        for (int i = 0; i < c.files; ++i) {
            const bool repeat = c.repeatEvery && i > 0 && i % c.repeatEvery == 0;
            const QString id = repeat ? ids.at(i / 2) : QStringLiteral("file-%1-%2").arg(made).arg(i);
            ids.append(id);
            types.append(i % 3 == 0 ? OBLEvent::PlainItem : i % 3 == 1 ? OBLEvent::BurstMember
                                                                         : OBLEvent::HighlightMember);
            if (!repeat)
                expected.append(id + QLatin1Char(' ') + QString::number(types.last()));
        }
        ASSERT_TRUE(store->addEventWithItems(event(uuid, c.files), ids, types));

        VLDatabase db;
        ASSERT_TRUE(db.openReadOnly(path()));
        auto rows = db.executeQuery(
            QStringLiteral("SELECT itemUUID, itemType FROM tEventAndItem WHERE eventUUID = ? ORDER BY rowid"), {uuid});
        ASSERT_TRUE(rows);
        QStringList stored;
        while (rows->next())
            stored.append(rows->stringForColumnIndex(0) + QLatin1Char(' ') + rows->stringForColumnIndex(1));
        EXPECT_EQ(stored, expected);
    }
    EXPECT_EQ(itemLinks(*store).size(), [&] {
        qsizetype all = 0;
        for (const auto& c : cases)
            all += c.files - (c.repeatEvery ? (c.files - 1) / c.repeatEvery : 0);
        return all;
    }());
}

TEST_F(eventStoreRows, afterCloseEveryCallAnswersNoNilOrZero)
{
    ASSERT_TRUE(store->addEvents({event(QStringLiteral("A"), 1)}));
    store->close();
    EXPECT_FALSE(store->isOpen());
    EXPECT_FALSE(store->addEvents({event(QStringLiteral("B"), 1)}));
    EXPECT_FALSE(store->queryEventByUUID(QStringLiteral("A")));
    EXPECT_EQ(store->eventCountIncludSubEvent(true), 0u);
    EXPECT_FALSE(store->removeEvents({}));
    EXPECT_FALSE(store->enumerateEventWithOrder(0, true, [](const std::shared_ptr<OBLEvent>&, int, bool&) {
        ADD_FAILURE();
    }));
    EXPECT_TRUE(store->checkForCleanEmptyEvent().isEmpty());
    EXPECT_FALSE(store->isNeedRebuild());
}
