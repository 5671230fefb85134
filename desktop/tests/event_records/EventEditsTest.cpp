// Moving files between events on the real store: merges and splits of
// manual, virtual and phone-made events, each one store transaction, and
// edits refused while the edit gate is held.
#include "EventRecordsTestSupport.h"

#include "OBLAutoEvent.h"
#include "OBLEventEditGate.h"
#include "OBLManualEvent.h"
#include "OBLVirtualEvent.h"
#include "OBLZeltoMCPEvent.h"
#include "VLDatabaseFaults.h"

#include <gtest/gtest.h>

#include <thread>

using namespace eventrecordstest;

class eventEdits : public EventRecordsTest
{
};

TEST_F(eventEdits, aNewManualEventTakesTheNewestFileForDateAndCover)
{
    const auto files = QList<PCMediaFilePtr>{photo({QStringLiteral("y2012"), 1'340'000'000}),
                                             photo({QStringLiteral("y2014"), 1'400'000'000}),
                                             photo({QStringLiteral("y2013"), 1'370'000'000})};
    const auto event = OBLManualEvent::initWithName(QStringLiteral("Years"), files);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->portraitUUID(), QStringLiteral("y2014"));
    EXPECT_EQ(event->eventDate().toSecsSinceEpoch(), 1'400'000'000);
    const auto stored = store()->queryEventByUUID(event->uuid());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->itemCount(), 3);
    EXPECT_EQ(idsOf(stored), (QStringList{"y2012", "y2013", "y2014"}));
    EXPECT_FALSE(OBLManualEvent::initWithName(QStringLiteral("none"), {}));
    EXPECT_FALSE(OBLManualEvent::initWithName(QString(), files));
}

TEST_F(eventEdits, splitsMoveFilesWithTheirTypesOrBecomeMerges)
{
    const auto burst = QList<PCMediaFilePtr>{
        photo({QStringLiteral("b1"), 1'400'000'000, QStringLiteral("IMAG0007_BURST001.jpg")}),
        photo({QStringLiteral("b2"), 1'400'000'000, QStringLiteral("IMAG0007_BURST002_COVER.jpg")})};
    auto files = burst + photos({QStringLiteral("s1"), QStringLiteral("s2")});
    const auto source = events().addEvent(QStringLiteral("S"), files);
    ASSERT_EQ(source->itemCount(), 3);
    const auto target = events().addEvent(QStringLiteral("T"), photos({QStringLiteral("t1")}, 1'000));

    // A burst member and a plain file: types 2 and 0 whatever the order.
    EXPECT_EQ(source->splitFilesToEvent({QStringLiteral("s1"), QStringLiteral("b1")}, target), source);
    const auto moved = store()->queryEventByUUID(QStringLiteral("T"));
    EXPECT_EQ(moved->itemCount(), 2);
    EXPECT_EQ(idsOf(moved), (QStringList{"b1", "s1", "t1"}));
    QStringList members;
    store()->enumerateItemsForEvent(QStringLiteral("T"), 2, false, [&](const PCMediaFilePtr& f, int, bool&) {
        members.append(*f->mediaID());
    });
    members.sort();
    EXPECT_EQ(members, (QStringList{"s1", "t1"}));
    EXPECT_EQ(idsOf(source), (QStringList{"b2", "s2"}));

    // All but one, then all.
    EXPECT_EQ(source->splitFilesToNewEvent({QStringLiteral("s2")}, QStringLiteral("new")), source);
    EXPECT_EQ(idsOf(source), QStringList{"b2"});
    EXPECT_FALSE(source->splitFilesToEvent({QStringLiteral("b2")}, target));
    EXPECT_FALSE(store()->queryEventByUUID(QStringLiteral("S")));
    EXPECT_EQ(idsOf(store()->queryEventByUUID(QStringLiteral("T"))), (QStringList{"b1", "b2", "s1", "t1"}));
}

TEST_F(eventEdits, aFailedStepOfAMergeLeavesBothEventsAsTheyWere)
{
    const auto source = events().addEvent(QStringLiteral("S"), photos({QStringLiteral("s1"), QStringLiteral("s2")}));
    const auto target = events().addEvent(QStringLiteral("T"), photos({QStringLiteral("t1")}, 1'000));
    VLDatabaseFaults::setFailingStatements(
        [](const QString& sql) { return sql.startsWith(QLatin1String("DELETE FROM tEvents WHERE id")); });
    const auto merged = source->mergeToEvent(target);
    VLDatabaseFaults::clear();
    EXPECT_FALSE(merged);
    EXPECT_EQ(idsOf(store()->queryEventByUUID(QStringLiteral("S"))), (QStringList{"s1", "s2"}));
    EXPECT_EQ(idsOf(store()->queryEventByUUID(QStringLiteral("T"))), QStringList{"t1"});
    EXPECT_EQ(store()->queryEventByUUID(QStringLiteral("T"))->itemCount(), 1);
}

TEST_F(eventEdits, phoneMadeEventsGiveWayToNewManualEvents)
{
    const auto record = OBLEvent::initByUUID<OBLZeltoMCPEvent>(
        QStringLiteral("PHONE-ID"), 0, QStringLiteral("Beach"), 2,
        QDateTime::fromSecsSinceEpoch(1'400'000'060, Qt::UTC), QDateTime::currentDateTimeUtc(), {});
    record->setDeviceUUID(QStringLiteral("D"));
    record->addFilesFormDevice(photos({QStringLiteral("p1"), QStringLiteral("p2")}));
    EXPECT_TRUE(record->store(false));
    const QString local = record->uuid();
    EXPECT_NE(local, QStringLiteral("PHONE-ID"));
    EXPECT_TRUE(store()->isLocalEvent(local, QStringLiteral("D"), QStringLiteral("PHONE-ID")));
    QString paired;
    store()->enumerateLocalRemotePairForDevice(QStringLiteral("D"), [&](const QString&, const QString&,
                                                                        const QString& snapshot, int, bool&) {
        paired = snapshot;
    });
    EXPECT_EQ(paired, record->snapshot());

    const auto unpaired = OBLEvent::initByUUID<OBLZeltoBasketEvent>(
        QStringLiteral("BASKET-ID"), 0, QStringLiteral("Basket"), 1,
        QDateTime::fromSecsSinceEpoch(1'400'000'000, Qt::UTC), QDateTime::currentDateTimeUtc(), {});
    unpaired->addFilesFormDevice(photos({QStringLiteral("k1")}, 2'000));
    unpaired->store(false);
    EXPECT_FALSE(store()->isLocalEventOnAnyDevice(unpaired->uuid()));
    const auto basket = store()->queryEventByUUID(unpaired->uuid());
    EXPECT_TRUE(std::static_pointer_cast<OBLManualEvent>(basket)->changeToMCPEvent());
    EXPECT_EQ(store()->queryEventByUUID(unpaired->uuid())->type(), OBLEvent::PhoneMade);

    // A manual event merged into it lands in a new manual event.
    const auto phone = store()->queryEventByUUID(local);
    const auto manual = events().addEvent(QStringLiteral("M"), photos({QStringLiteral("m1")}, 3'000));
    const auto merged = manual->mergeToEvent(phone);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->type(), OBLEvent::Manual);
    EXPECT_NE(merged->uuid(), local);
    EXPECT_EQ(idsOf(merged), (QStringList{"m1", "p1", "p2"}));
    const auto softDeleted = store()->queryEventByUUID(local);
    EXPECT_EQ(softDeleted->status(), OBLEvent::SoftDeleted);
    EXPECT_EQ(softDeleted->itemCount(), 0);
    EXPECT_TRUE(store()->isLocalEventOnAnyDevice(local));
    EXPECT_FALSE(store()->queryEventByUUID(QStringLiteral("M")));
}

TEST_F(eventEdits, removingEveryFileSoftDeletesAPhoneMadeEventOfTwoOrMore)
{
    const auto two = events().addEvent<OBLZeltoMCPEvent>(QStringLiteral("TWO"),
                                                         photos({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(two->removeFiles({QStringLiteral("a"), QStringLiteral("b")}, {0, 0}));
    EXPECT_EQ(store()->queryEventByUUID(QStringLiteral("TWO"))->status(), OBLEvent::SoftDeleted);
    const auto one = events().addEvent<OBLZeltoMCPEvent>(QStringLiteral("ONE"), photos({QStringLiteral("c")}));
    EXPECT_TRUE(one->removeFiles({QStringLiteral("c")}, {0}));
    const auto kept = store()->queryEventByUUID(QStringLiteral("ONE"));
    EXPECT_EQ(kept->itemCount(), 1);
    EXPECT_EQ(kept->status(), OBLEvent::Normal);

    const auto renamed = events().addEvent<OBLZeltoMCPEvent>(QStringLiteral("R"), photos({QStringLiteral("r")}));
    const auto manual = renamed->rename(QStringLiteral("Mine"));
    ASSERT_TRUE(manual);
    EXPECT_NE(manual->uuid(), QStringLiteral("R"));
    EXPECT_EQ(store()->queryEventByUUID(manual->uuid())->name(), QStringLiteral("Mine"));
    EXPECT_EQ(store()->queryEventByUUID(QStringLiteral("R"))->status(), OBLEvent::SoftDeleted);
}

TEST_F(eventEdits, aVirtualEventIsEditedThroughItsManualReplacement)
{
    const auto sub = events().addEvent<OBLAutoEvent>(QStringLiteral("SUB"), photos({QStringLiteral("v1")}));
    const auto root = events().addEvent<OBLVirtualEvent>(QStringLiteral("V"), photos({QStringLiteral("v2")}, 2'000),
                                                        QStringLiteral("virtual"));
    ASSERT_TRUE(store()->addSubEvents({QStringLiteral("SUB")}, QStringLiteral("V")));
    EXPECT_EQ(idsOf(root), (QStringList{"v1", "v2"}));
    const auto manual = root->rename(QStringLiteral("Renamed"));
    ASSERT_TRUE(manual);
    EXPECT_EQ(manual->uuid(), QStringLiteral("V"));
    EXPECT_EQ(root->type(), OBLEvent::Virtual);
    const auto stored = store()->queryEventByUUID(QStringLiteral("V"));
    EXPECT_EQ(stored->type(), OBLEvent::Manual);
    EXPECT_EQ(stored->name(), QStringLiteral("Renamed"));
    EXPECT_EQ(idsOf(stored), (QStringList{"v1", "v2"}));
    EXPECT_FALSE(store()->queryEventByUUID(QStringLiteral("SUB")));
    (void)sub;
}

TEST_F(eventEdits, editsAreRefusedWhileTheGateIsHeld)
{
    const auto event = events().addEvent(QStringLiteral("E"), photos({QStringLiteral("e1"), QStringLiteral("e2")}));
    const auto other = events().addEvent(QStringLiteral("O"), photos({QStringLiteral("o1")}, 1'000));
    OBLEventEditGate& gate = OBLEventEditGate::sharedGate();
    std::thread maker([&gate] { gate.lock(); });
    maker.join();
    EXPECT_FALSE(event->rename(QStringLiteral("no")));
    EXPECT_FALSE(event->setPortrait(QStringLiteral("e2")));
    EXPECT_FALSE(event->addFiles({QStringLiteral("o1")}, {0}));
    EXPECT_FALSE(event->removeFiles({QStringLiteral("e1")}, {0}));
    EXPECT_FALSE(event->mergeToEvent(other));
    EXPECT_FALSE(event->splitFilesToNewEvent({QStringLiteral("e1")}, QStringLiteral("x")));
    EXPECT_FALSE(event->setStatus(1));
    gate.unlock();
    const auto stored = store()->queryEventByUUID(QStringLiteral("E"));
    EXPECT_EQ(stored->name(), QStringLiteral("event"));
    EXPECT_EQ(idsOf(stored), (QStringList{"e1", "e2"}));
    EXPECT_EQ(event->rename(QStringLiteral("yes")), event);
}
