// A run after one that completed: with the library and the event store as
// that run left them it regroups nothing and posts what a run finding
// nothing posts; any change of its inputs (or a run that did not complete)
// makes it a full one, storing what a full run stores.
#include "EventMakingTestSupport.h"

#include "OBLAutoEventMakeOp.h"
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

PCMediaFilePtr record(const QString& id)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                              VLPredicate::equal(QStringLiteral("mediaID"), id));
    return found.isEmpty() ? nullptr : found.first();
}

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
        std::function<void(EventMakingAgain&)> change;
        bool full;
    } cases[] = {
        {"nothing", [](EventMakingAgain&) {}, false},
        {"a record added",
         [](EventMakingAgain& test) {
             ASSERT_TRUE(G::add({test.generator->shot(QStringLiteral("new"), G::utc(2025, 1, 1, 12, 0))}));
         },
         true},
        {"a date changed",
         [](EventMakingAgain&) {
             const auto library = PCCoreDataMgr::sharedPCCoreDataMgr();
             library->updateMediaFileWithMediaID(QStringLiteral("a2"),
                                                 {{QStringLiteral("mediaOriginalDate"), G::utc(2022, 1, 1, 12, 0)}});
             ASSERT_TRUE(library->save(nullptr, nullptr));
         },
         true},
        {"a record removed",
         [](EventMakingAgain&) {
             const auto library = PCCoreDataMgr::sharedPCCoreDataMgr();
             ASSERT_TRUE(library->deleteMediaFile(nullptr, record(QStringLiteral("a1")), false, false));
             ASSERT_TRUE(library->save(nullptr, nullptr));
         },
         true},
        {"a manual event edited",
         [](EventMakingAgain& test) {
             ASSERT_TRUE(test.manual->addFiles({QStringLiteral("c1")}, {OBLEvent::PlainItem}));
         },
         true},
        {"a phone-made event added",
         [store](EventMakingAgain&) {
             const auto phone = OBLEvent::initByUUID<OBLZeltoMCPEvent>(
                 QStringLiteral("PHONE-1"), OBLEvent::Normal, QStringLiteral("Phone"), 1, G::utc(2024, 3, 1, 12, 0),
                 G::utc(2024, 3, 2, 12, 0), {});
             ASSERT_TRUE(phone);
             ASSERT_TRUE(store()->addEventWithItems(phone, {QStringLiteral("b1")}, {OBLEvent::PlainItem}));
         },
         true},
        {"the previous run cancelled",
         [](EventMakingAgain& test) {
             const auto maker = OBLEventMaker::sharedOBLEventMaker();
             OBLAutoEventMakeOp::setAfterGroupingHook([&] { maker->terminateMakeEvents(false); });
             test.clearPosted();
             maker->startMakeEvents(15);
             const bool terminated = test.waitForPosts(OBL_NOTIFY_MAKEEVENT_TERMINATED);
             OBLAutoEventMakeOp::setAfterGroupingHook({});
             ASSERT_TRUE(terminated);
         },
         true},
        {"the event store made afresh",
         [store](EventMakingAgain& test) {
             const QString path = store()->databasePath();
             store()->close();
             for (const QString& file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
                 QFile::remove(file);
             test.manual = OBLManualEvent::initWithName(QStringLiteral("Mine"), {record(QStringLiteral("m1"))});
             ASSERT_TRUE(test.manual);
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

        c.change(*this);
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
