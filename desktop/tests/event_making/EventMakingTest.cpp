// Event making on a real library and a real event store: the run's
// notifications, automatic events by time and place, timeline buckets,
// and what a second run changes.
#include "EventMakingTestSupport.h"

#include "OBLAutoEvent.h"
#include "OBLAutoEventMakeOp.h"
#include "OBLEvent.h"
#include "OBLEventEditGate.h"
#include "OBLManualEvent.h"
#include "OBLOperationQueue.h"
#include "PCCoreDataMgr.h"
#include "PCMediaFile.h"
#include "VLPredicate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using G = EventLibraryGenerator;

class EventMaking : public EventMakingTest
{
protected:
    // The library of the automatic-event cases, newest first.
    void addEdgeCases()
    {
        QList<G::Shot> shots = {
            // Two hours exactly joins; two hours and a second parts.
            generator->shot(QStringLiteral("gap-a"), G::utc(2024, 5, 1, 10, 0)),
            generator->shot(QStringLiteral("gap-b"), G::utc(2024, 5, 1, 8, 0)),
            generator->shot(QStringLiteral("gap-c"), G::utc(2024, 5, 1, 5, 59, 59)),
            // Outside the place box parts; without position joins.
            generator->shot(QStringLiteral("box-a"), G::utc(2024, 4, 1, 12, 0), 48.85, 2.35),
            generator->shot(QStringLiteral("box-b"), G::utc(2024, 4, 1, 11, 30), 40.0, -3.0),
            generator->shot(QStringLiteral("box-c"), G::utc(2024, 4, 1, 11, 0)),
            // A located file joins an event of unknown place.
            generator->shot(QStringLiteral("unknown-a"), G::utc(2024, 3, 1, 12, 0)),
            generator->shot(QStringLiteral("unknown-b"), G::utc(2024, 3, 1, 11, 0), 10.0, 20.0),
            // A day apart.
            generator->shot(QStringLiteral("day-a"), G::utc(2024, 2, 20, 12, 0)),
            generator->shot(QStringLiteral("day-b"), G::utc(2024, 2, 19, 12, 0)),
            // Across a year's end.
            generator->shot(QStringLiteral("year-b"), G::utc(2014, 1, 1, 0, 10)),
            generator->shot(QStringLiteral("year-a"), G::utc(2013, 12, 31, 23, 50)),
        };
        shots += generator->burst(QStringLiteral("burst"), 7, G::utc(2024, 2, 1, 12, 0));
        shots += generator->highlightPair(QStringLiteral("quova"), 3, G::utc(2024, 1, 15, 12, 0));
        // The phone copy's highlight videos stay out of automatic events.
        const QString highlights = HubrixConstants::deviceGalleryPath() + QStringLiteral("/x/video highlights/");
        shots.append(generator->shot(QStringLiteral("highlight"), G::utc(2024, 1, 10, 12, 0), std::nullopt,
                                     std::nullopt, highlights + QStringLiteral("h1.jpg")));
        shots.append(generator->shot(QStringLiteral("manual"), G::utc(2023, 12, 1, 12, 0)));
        ASSERT_TRUE(G::add(shots));
        ASSERT_TRUE(OBLManualEvent::initWithName(QStringLiteral("Mine"), QList<PCMediaFilePtr>{record(QStringLiteral("manual"))}));
    }
};

TEST_F(EventMaking, aFullRunPostsEachStepInOrderThenDone)
{
    addEdgeCases();
    clearPosted();
    makeEvents(15);
    QStringList steps = posted();
    steps.removeAll(QString::fromLatin1(OBL_NOTIFY_AUTOEVENT_STROED));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("OBL_NOTIFY_MAKEAUTOEVENT_STARTED"),
                                  QStringLiteral("OBL_NOTIFY_MAKEAUTOEVENT_DONE"),
                                  QStringLiteral("OBL_NOTIFY_MAKETIMELINEEVENT_STARTED"),
                                  QStringLiteral("OBL_NOTIFY_MAKETIMELINEEVENT_DONE"),
                                  QStringLiteral("OBL_NOTIFY_MAKEEVENT_DONE")}));
    EXPECT_FALSE(OBLEventMaker::sharedOBLEventMaker()->isOperationWorking());

    // Flags 0: the marker alone.
    clearPosted();
    makeEvents(0);
    EXPECT_EQ(posted(), QStringList{QStringLiteral("OBL_NOTIFY_MAKEEVENT_DONE")});
}

TEST_F(EventMaking, automaticEventsPartAtGapsOverTwoHoursAndOutsideThePlaceBox)
{
    addEdgeCases();
    makeEvents();
    EXPECT_EQ(storedEvents(OBLEvent::Automatic),
              (QStringList{
                  QStringLiteral("box-a/0"),
                  QStringLiteral("box-b/0 box-c/0"),
                  QStringLiteral("burst-1/0 burst-2/2 burst-3/2 burst-4/2 burst-5/2"),
                  QStringLiteral("day-a/0"),
                  QStringLiteral("day-b/0"),
                  QStringLiteral("gap-a/0 gap-b/0"),
                  QStringLiteral("gap-c/0"),
                  // A new-form highlight pair is a group only when its video
                  // holds frames; these records have no files: both plain,
                  // together by time.
                  QStringLiteral("quova-still/0 quova-video/0"),
                  QStringLiteral("unknown-a/0 unknown-b/0"),
                  QStringLiteral("year-a/0 year-b/0"),
              }));
    EXPECT_EQ(storedEvents(OBLEvent::Manual), QStringList{QStringLiteral("manual/0")});
}

// Each made event's row as the store keeps it (name, plain count, cover,
// date, place and place box) with its links in the order written, for
// every kind the makers make.
TEST_F(EventMaking, eachMadeEventKeepsItsNameCoverDatePlaceAndLinkOrder)
{
    addEdgeCases();
    makeEvents();
    QStringList rows;
    query("SELECT e.type, e.name, e.itemCount, e.portraitUUID, e.date, e.lat, e.lng, e.latMin, e.latMax, e.lngMin, "
          "e.lngMax, (SELECT group_concat(itemUUID || '/' || itemType, ' ') FROM (SELECT itemUUID, itemType FROM "
          "tEventAndItem WHERE eventUUID = e.id ORDER BY rowid)) FROM tEvents e WHERE e.type IN (1, 32, 64, 128)",
          [&](sqlite3_stmt* row) {
              QStringList fields{QString::number(sqlite3_column_int(row, 0)), text(row, 1),
                                 QString::number(sqlite3_column_int(row, 2)), text(row, 3),
                                 QString::number(sqlite3_column_int64(row, 4))};
              for (int column = 5; column <= 10; ++column)
                  fields.append(QString::number(sqlite3_column_double(row, column), 'f', 4));
              fields.append(text(row, 11));
              rows.append(fields.join(QLatin1Char('|')));
          });
    rows.sort();
    // type|name|plain count|cover|date|lat|lng|latMin|latMax|lngMin|lngMax|links
    const QStringList expected{
        QStringLiteral("128|01/01/2014|1|year-b|1388535000|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|year-b/0"),
        QStringLiteral("128|05/01/2024|14|gap-a|1714557600|48.8500|2.3500|9.9730|48.8770|-3.0350|20.0270|gap-a/0 gap-b/0 gap-c/0 box-a/0 box-b/0 box-c/0 unknown-a/0 unknown-b/0 day-a/0 day-b/0 burst-1/0 burst-2/2 burst-3/2 burst-4/2 burst-5/2 quova-still/0 quova-video/0 highlight/0"),
        QStringLiteral("128|12/01/2023|1|manual|1701432000|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|manual/0"),
        QStringLiteral("128|12/31/2013|1|year-a|1388533800|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|year-a/0"),
        QStringLiteral("1|01/01/2014|2|year-b|1388535000|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|year-b/0 year-a/0"),
        QStringLiteral("1|01/15/2024|2|quova-still|1705320000|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|quova-still/0 quova-video/0"),
        QStringLiteral("1|02/01/2024|1|burst-1|1706788800|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|burst-1/0 burst-2/2 burst-3/2 burst-4/2 burst-5/2"),
        QStringLiteral("1|02/19/2024|1|day-b|1708344000|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|day-b/0"),
        QStringLiteral("1|02/20/2024|1|day-a|1708430400|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|day-a/0"),
        QStringLiteral("1|03/01/2024|2|unknown-a|1709294400|10.0000|20.0000|9.9730|10.0270|19.9730|20.0270|unknown-a/0 unknown-b/0"),
        QStringLiteral("1|04/01/2024|1|box-a|1711972800|48.8500|2.3500|48.8230|48.8770|2.3150|2.3850|box-a/0"),
        QStringLiteral("1|04/01/2024|2|box-b|1711971000|40.0000|-3.0000|39.9730|40.0270|-3.0350|-2.9650|box-b/0 box-c/0"),
        QStringLiteral("1|05/01/2024|1|gap-c|1714543199|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|gap-c/0"),
        QStringLiteral("1|05/01/2024|2|gap-a|1714557600|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|gap-a/0 gap-b/0"),
        QStringLiteral("32|01/01/2014|1|year-b|1388535000|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|year-b/0"),
        QStringLiteral("32|01/10/2024|1|highlight|1704888000|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|highlight/0"),
        QStringLiteral("32|01/15/2024|2|quova-still|1705320000|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|quova-still/0 quova-video/0"),
        QStringLiteral("32|02/01/2024|1|burst-1|1706788800|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|burst-1/0 burst-2/2 burst-3/2 burst-4/2 burst-5/2"),
        QStringLiteral("32|02/19/2024|1|day-b|1708344000|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|day-b/0"),
        QStringLiteral("32|02/20/2024|1|day-a|1708430400|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|day-a/0"),
        QStringLiteral("32|03/01/2024|2|unknown-a|1709294400|10.0000|20.0000|9.9730|10.0270|19.9730|20.0270|unknown-a/0 unknown-b/0"),
        QStringLiteral("32|04/01/2024|3|box-a|1711972800|48.8500|2.3500|39.9730|48.8770|-3.0350|2.3850|box-a/0 box-b/0 box-c/0"),
        QStringLiteral("32|05/01/2024|3|gap-a|1714557600|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|gap-a/0 gap-b/0 gap-c/0"),
        QStringLiteral("32|12/01/2023|1|manual|1701432000|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|manual/0"),
        QStringLiteral("32|12/31/2013|1|year-a|1388533800|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|year-a/0"),
        QStringLiteral("64|01/01/2014|1|year-b|1388535000|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|year-b/0"),
        QStringLiteral("64|01/15/2024|3|quova-still|1705320000|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|quova-still/0 quova-video/0 highlight/0"),
        QStringLiteral("64|02/20/2024|3|day-a|1708430400|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|day-a/0 day-b/0 burst-1/0 burst-2/2 burst-3/2 burst-4/2 burst-5/2"),
        QStringLiteral("64|03/01/2024|2|unknown-a|1709294400|10.0000|20.0000|9.9730|10.0270|19.9730|20.0270|unknown-a/0 unknown-b/0"),
        QStringLiteral("64|04/01/2024|3|box-a|1711972800|48.8500|2.3500|39.9730|48.8770|-3.0350|2.3850|box-a/0 box-b/0 box-c/0"),
        QStringLiteral("64|05/01/2024|3|gap-a|1714557600|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|gap-a/0 gap-b/0 gap-c/0"),
        QStringLiteral("64|12/01/2023|1|manual|1701432000|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|manual/0"),
        QStringLiteral("64|12/31/2013|1|year-a|1388533800|255.0000|255.0000|255.0000|255.0000|255.0000|255.0000|year-a/0"),
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(EventMaking, timelineBucketsByLocalDayMonthAndYear)
{
    ASSERT_TRUE(G::add({generator->shot(QStringLiteral("late"), G::utc(2013, 12, 31, 23, 50)),
                        generator->shot(QStringLiteral("early"), G::utc(2014, 1, 1, 0, 10)),
                        generator->shot(QStringLiteral("same-day"), G::utc(2014, 1, 1, 18, 0)),
                        generator->shot(QStringLiteral("same-month"), G::utc(2014, 1, 20, 9, 0)),
                        generator->shot(QStringLiteral("same-year"), G::utc(2014, 7, 4, 9, 0))}));
    ASSERT_TRUE(G::add(generator->burst(QStringLiteral("burst"), 9, G::utc(2014, 7, 4, 12, 0))));
    makeEvents();
    EXPECT_EQ(storedEvents(OBLEvent::Day),
              (QStringList{QStringLiteral("burst-1/0 burst-2/2 burst-3/2 burst-4/2 burst-5/2 same-year/0"),
                           QStringLiteral("early/0 same-day/0"), QStringLiteral("late/0"),
                           QStringLiteral("same-month/0")}));
    EXPECT_EQ(storedEvents(OBLEvent::Month),
              (QStringList{QStringLiteral("burst-1/0 burst-2/2 burst-3/2 burst-4/2 burst-5/2 same-year/0"),
                           QStringLiteral("early/0 same-day/0 same-month/0"), QStringLiteral("late/0")}));
    EXPECT_EQ(storedEvents(OBLEvent::Year),
              (QStringList{QStringLiteral("burst-1/0 burst-2/2 burst-3/2 burst-4/2 burst-5/2 early/0 same-day/0 "
                                          "same-month/0 same-year/0"),
                           QStringLiteral("late/0")}));
    // Plain items only count.
    QStringList counts;
    query("SELECT itemCount FROM tEvents WHERE type = 128 ORDER BY itemCount",
          [&](sqlite3_stmt* row) { counts.append(QString::number(sqlite3_column_int(row, 0))); });
    EXPECT_EQ(counts, (QStringList{QStringLiteral("1"), QStringLiteral("5")}));
}

TEST_F(EventMaking, aSecondRunLeavesTimelineRowsAndSwapsAutomaticEventsOnce)
{
    addEdgeCases();
    makeEvents();
    const QStringList days = storedUUIDs(OBLEvent::Day);
    const QStringList firstAuto = storedUUIDs(OBLEvent::Automatic);
    const QStringList firstGroups = storedEvents(OBLEvent::Automatic);
    ASSERT_FALSE(firstAuto.isEmpty());

    // A reader counts automatic events all through the second run.
    std::atomic<bool> running{true};
    std::atomic<int> emptyReads{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        const auto database = OBLEventDBManager::sharedOBLEventDBManager();
        while (running) {
            int count = 0;
            database->enumerateEventByType(OBLEvent::Automatic, 0, true,
                                           [&](const std::shared_ptr<OBLEvent>&, int, bool&) { ++count; });
            if (count == 0)
                ++emptyReads;
            ++reads;
        }
    });
    // The reader has read before the run, and reads again while the run
    // holds its new events in memory, ready to swap them in.
    while (reads.load() == 0)
        std::this_thread::yield();
    std::atomic<int> readsDuringRun{0};
    OBLAutoEventMakeOp::setAfterGroupingHook([&] {
        const int before = reads.load();
        while (reads.load() < before + 2)
            std::this_thread::yield();
        readsDuringRun = reads.load() - before;
    });
    // Nothing changed: only without the first run's note is the second a full one.
    OBLEventDBManager::sharedOBLEventDBManager()->setMakerMark(QStringLiteral("lastRun"), QString());
    makeEvents();
    OBLAutoEventMakeOp::setAfterGroupingHook({});
    running = false;
    reader.join();
    EXPECT_EQ(emptyReads.load(), 0);
    EXPECT_GE(readsDuringRun.load(), 2);
    EXPECT_EQ(storedUUIDs(OBLEvent::Day), days);
    const QStringList secondAuto = storedUUIDs(OBLEvent::Automatic);
    EXPECT_EQ(secondAuto.size(), firstAuto.size());
    for (const QString& uuid : secondAuto)
        EXPECT_FALSE(firstAuto.contains(uuid));
    EXPECT_EQ(storedEvents(OBLEvent::Automatic), firstGroups);
}

TEST_F(EventMaking, aSecondRunAfterChangesRegroupsAndLeavesNothingOfTheOldEvents)
{
    addEdgeCases();
    makeEvents();
    const QStringList firstAuto = storedUUIDs(OBLEvent::Automatic);
    // An unchanged event paired with a phone: its pairing goes with its old
    // identifier, as when the event is removed.
    const auto store = OBLEventDBManager::sharedOBLEventDBManager();
    QString dayA;
    store->enumerateEventUUIDsForMediaUUID(QStringLiteral("day-a"), [&](const QString& uuid, int, bool&) {
        if (firstAuto.contains(uuid))
            dayA = uuid;
    });
    ASSERT_FALSE(dayA.isEmpty());
    ASSERT_TRUE(store->addLocalEvent(dayA, QStringLiteral("s"), QStringLiteral("D"), QStringLiteral("R")));
    // One file joins the gap-a group, another starts an event of its own.
    ASSERT_TRUE(G::add({generator->shot(QStringLiteral("gap-a2"), G::utc(2024, 5, 1, 9, 0)),
                        generator->shot(QStringLiteral("alone"), G::utc(2025, 3, 1, 12, 0))}));
    makeEvents();
    EXPECT_EQ(storedEvents(OBLEvent::Automatic),
              (QStringList{
                  QStringLiteral("alone/0"),
                  QStringLiteral("box-a/0"),
                  QStringLiteral("box-b/0 box-c/0"),
                  QStringLiteral("burst-1/0 burst-2/2 burst-3/2 burst-4/2 burst-5/2"),
                  QStringLiteral("day-a/0"),
                  QStringLiteral("day-b/0"),
                  QStringLiteral("gap-a/0 gap-a2/0 gap-b/0"),
                  QStringLiteral("gap-c/0"),
                  QStringLiteral("quova-still/0 quova-video/0"),
                  QStringLiteral("unknown-a/0 unknown-b/0"),
                  QStringLiteral("year-a/0 year-b/0"),
              }));
    for (const QString& uuid : storedUUIDs(OBLEvent::Automatic))
        EXPECT_FALSE(firstAuto.contains(uuid));
    int oldLinks = -1;
    query("SELECT COUNT(*) FROM tEventAndItem i LEFT JOIN tEvents e ON e.id = i.eventUUID WHERE e.id IS NULL",
          [&](sqlite3_stmt* row) { oldLinks = sqlite3_column_int(row, 0); });
    EXPECT_EQ(oldLinks, 0);
    EXPECT_FALSE(store->isLocalEventOnAnyDevice(dayA));
    // The plain count follows the files of the grown event.
    int grownCount = 0;
    query("SELECT e.itemCount FROM tEvents e JOIN tEventAndItem i ON i.eventUUID = e.id WHERE e.type = 1 AND "
          "i.itemUUID = 'gap-a2'",
          [&](sqlite3_stmt* row) { grownCount = sqlite3_column_int(row, 0); });
    EXPECT_EQ(grownCount, 3);
}

TEST_F(EventMaking, aRunCancelledAfterGroupingKeepsThePreviousEvents)
{
    addEdgeCases();
    makeEvents();
    const QStringList before = storedUUIDs(OBLEvent::Automatic);
    ASSERT_TRUE(G::add({generator->shot(QStringLiteral("new"), G::utc(2025, 1, 1, 12, 0))}));
    const auto maker = OBLEventMaker::sharedOBLEventMaker();
    OBLAutoEventMakeOp::setAfterGroupingHook([&] { maker->terminateMakeEvents(false); });
    clearPosted();
    maker->startMakeEvents(15);
    const bool terminated = waitForPosts(OBL_NOTIFY_MAKEEVENT_TERMINATED);
    OBLAutoEventMakeOp::setAfterGroupingHook({});
    ASSERT_TRUE(terminated);
    EXPECT_EQ(storedUUIDs(OBLEvent::Automatic), before);
    const QStringList steps = posted();
    EXPECT_TRUE(steps.contains(QStringLiteral("OBL_NOTIFY_MAKEAUTOEVENT_CANCELED")));
    EXPECT_FALSE(steps.contains(QStringLiteral("OBL_NOTIFY_MAKEAUTOEVENT_DONE")));
    EXPECT_FALSE(steps.contains(QStringLiteral("OBL_NOTIFY_MAKEEVENT_DONE")));
    EXPECT_LT(steps.indexOf(QStringLiteral("OBL_NOTIFY_MAKEEVENT_CANCELED")),
              steps.indexOf(QStringLiteral("OBL_NOTIFY_MAKEEVENT_TERMINATED")));
}

TEST_F(EventMaking, aRenameDuringARunLandsNothingWhileTheMakerWorks)
{
    addEdgeCases();
    const auto manual = OBLEventDBManager::sharedOBLEventDBManager()->queryEventByUUID(
        storedUUIDs(OBLEvent::Manual).value(0));
    ASSERT_TRUE(manual);
    ASSERT_TRUE(G::add(generator->library(2000, G::utc(2020, 6, 1, 12, 0))));
    const auto maker = OBLEventMaker::sharedOBLEventMaker();
    std::atomic<bool> running{true};
    std::atomic<int> landedWhileWorking{0};
    std::atomic<int> tries{0};
    std::atomic<int> refusedWhileWorking{0};
    std::thread renamer([&] {
        int round = 0;
        while (running) {
            // One run only: working before and after the call means the
            // call fell wholly inside it.
            const bool workingBefore = maker->isOperationWorking();
            const bool landed = manual->rename(QStringLiteral("Name %1").arg(++round)) != nullptr;
            const bool workingAfter = maker->isOperationWorking();
            if (workingBefore && workingAfter)
                ++(landed ? landedWhileWorking : refusedWhileWorking);
            ++tries;
        }
    });
    makeEvents();
    running = false;
    renamer.join();
    EXPECT_GT(tries.load(), 0);
    EXPECT_EQ(landedWhileWorking.load(), 0);
}

} // namespace
