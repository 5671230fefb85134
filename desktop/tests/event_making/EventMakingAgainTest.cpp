// A run after one that completed: with the library and the event store as
// that run left them it regroups nothing and posts what a run finding
// nothing posts; any change of its inputs (or a run that did not complete)
// makes it a full one, storing what a full run stores.
#include "EventMakingTestSupport.h"

#include "OBLEvent.h"
#include "OBLManualEvent.h"
#include "OBLZeltoMCPEvent.h"
#include "PCCoreDataMgr.h"
#include "PCMediaFile.h"
#include "VLPredicate.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using G = EventLibraryGenerator;

class EventMakingAgain : public EventMakingTest
{
protected:
    void SetUp() override
    {
        EventMakingTest::SetUp();
        QList<G::Shot> shots = {
            generator->shot(QStringLiteral("a1"), G::utc(2024, 5, 1, 10, 0)),
            generator->shot(QStringLiteral("a2"), G::utc(2024, 5, 1, 9, 0)),
            generator->shot(QStringLiteral("b1"), G::utc(2024, 3, 1, 12, 0), 48.85, 2.35),
            generator->shot(QStringLiteral("c1"), G::utc(2023, 12, 31, 23, 50)),
            generator->shot(QStringLiteral("m1"), G::utc(2023, 6, 1, 12, 0)),
        };
        shots += generator->burst(QStringLiteral("burst"), 7, G::utc(2024, 2, 1, 12, 0));
        ASSERT_TRUE(G::add(shots));
        manual = OBLManualEvent::initWithName(QStringLiteral("Mine"), {record(QStringLiteral("m1"))});
        ASSERT_TRUE(manual);
    }

    // Every stored event of the makers' kinds, by members.
    static QStringList everyEvent()
    {
        QStringList events;
        for (const int type : {int(OBLEvent::Automatic), int(OBLEvent::Day), int(OBLEvent::Month),
                               int(OBLEvent::Year), int(OBLEvent::Manual), int(OBLEvent::PhoneMade)})
            events += QString::number(type) + QLatin1Char(':') + storedEvents(type).join(QLatin1Char(','));
        return events;
    }

    std::shared_ptr<OBLManualEvent> manual;
};

TEST_F(EventMakingAgain, regroupsOnlyWhenItsInputsChanged)
{
    const auto store = [] { return OBLEventDBManager::sharedOBLEventDBManager(); };
    const struct
    {
        const char* name;
        std::function<void()> change;
        bool full;
    } cases[] = {
        {"nothing", [] {}, false},
        {"a record added",
         [this] {
             ASSERT_TRUE(G::add({generator->shot(QStringLiteral("new"), G::utc(2025, 1, 1, 12, 0))}));
         },
         true},
        {"a date changed",
         [] {
             const auto library = PCCoreDataMgr::sharedPCCoreDataMgr();
             library->updateMediaFileWithMediaID(QStringLiteral("a2"),
                                                 {{QStringLiteral("mediaOriginalDate"), G::utc(2022, 1, 1, 12, 0)}});
             ASSERT_TRUE(library->save(nullptr, nullptr));
         },
         true},
        {"a record removed",
         [] {
             const auto library = PCCoreDataMgr::sharedPCCoreDataMgr();
             ASSERT_TRUE(library->deleteMediaFile(nullptr, record(QStringLiteral("a1")), false, false));
             ASSERT_TRUE(library->save(nullptr, nullptr));
         },
         true},
        {"a manual event edited",
         [this] {
             ASSERT_TRUE(manual->addFiles({QStringLiteral("c1")}, {OBLEvent::PlainItem}));
         },
         true},
        {"a phone-made event added",
         [store] {
             const auto phone = OBLEvent::initByUUID<OBLZeltoMCPEvent>(
                 QStringLiteral("PHONE-1"), OBLEvent::Normal, QStringLiteral("Phone"), 1, G::utc(2024, 3, 1, 12, 0),
                 G::utc(2024, 3, 2, 12, 0), {});
             ASSERT_TRUE(phone);
             ASSERT_TRUE(store()->addEventWithItems(phone, {QStringLiteral("b1")}, {OBLEvent::PlainItem}));
         },
         true},
        {"the previous run cancelled before it began",
         [this] {
             // A run that would have found nothing, cancelled as it starts:
             // it changed nothing, so the note still holds.
             const auto maker = OBLEventMaker::sharedOBLEventMaker();
             const auto center = OBLNotificationCenter::defaultCenter();
             const auto observer = center->addObserver(
                 QString::fromLatin1(OBL_NOTIFY_MAKEAUTOEVENT_STARTED),
                 [maker](const OBLNotification&) { maker->terminateMakeEvents(false); });
             clearPosted();
             maker->startMakeEvents(15);
             const bool terminated = waitForPosts(OBL_NOTIFY_MAKEEVENT_TERMINATED);
             center->removeObserver(observer);
             ASSERT_TRUE(terminated);
             ASSERT_FALSE(posted().contains(QString::fromLatin1(OBL_NOTIFY_MAKEEVENT_DONE)));
         },
         false},
        {"the event store made afresh",
         [this, store] {
             const QString path = store()->databasePath();
             store()->close();
             for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
                 QFile::remove(file);
             manual = OBLManualEvent::initWithName(QStringLiteral("Mine"), {record(QStringLiteral("m1"))});
             ASSERT_TRUE(manual);
         },
         true},
    };
    makeEvents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The run before the change completes, whatever the case before did.
        // A full run finding nothing new.
        store()->setMakerMark(QStringLiteral("lastRun"), QString());
        clearPosted();
        makeEvents();
        const QStringList nothingFound = posted();
        const QStringList before = storedUUIDs(OBLEvent::Automatic);
        ASSERT_FALSE(before.isEmpty());

        c.change();
        if (HasFatalFailure())
            return;
        const QStringList changedUUIDs = storedUUIDs(OBLEvent::Automatic);
        clearPosted();
        makeEvents();
        const QStringList after = storedUUIDs(OBLEvent::Automatic);
        const QStringList made = everyEvent();
        // Automatic events take new identifiers with every full run.
        if (c.full) {
            EXPECT_FALSE(after.isEmpty());
            for (const QString& uuid : after)
                EXPECT_FALSE(changedUUIDs.contains(uuid)) << qPrintable(uuid);
        } else {
            EXPECT_EQ(after, before);
            EXPECT_EQ(posted(), nothingFound);
        }
        // What a full run stores from the same inputs.
        store()->setMakerMark(QStringLiteral("lastRun"), QString());
        makeEvents();
        EXPECT_EQ(everyEvent(), made);
        EXPECT_NE(storedUUIDs(OBLEvent::Automatic), after);
    }
}

} // namespace
