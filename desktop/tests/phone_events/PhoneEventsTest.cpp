// Sent events mirrored into phone events, their pairings kept and dropped,
// and the event map pool's statuses, on the folder phone with its gallery.
#include "PhoneEventsTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLAutoEvent.h"
#include "OBLEventManager.h"

#include <atomic>

namespace phoneevents {
namespace {

// Every "PC_NOTIFICATION_EVENT_MAPDIRTY" and whether it came on the main thread.
class MapDirtyLog
{
public:
    MapDirtyLog()
    {
        m_id = OBLNotificationCenter::defaultCenter()->addObserver(
            QString::fromLatin1(PC_NOTIFICATION_EVENT_MAPDIRTY),
            [this](const OBLNotification&) { m_posts.append(OBLMainThread::isMainThread()); });
    }
    ~MapDirtyLog() { OBLNotificationCenter::defaultCenter()->removeObserver(m_id); }
    QList<bool> take()
    {
        NotificationLog::settle();
        return std::exchange(m_posts, {});
    }

private:
    OBLNotificationCenter::ObserverId m_id = 0;
    QList<bool> m_posts; // filled on the main thread only (checked by the test)
};

class desktopPhoneEvents : public PhoneEventsTest
{
protected:
    template<class Kind>
    std::shared_ptr<OBLEvent> tripEvent(const QString& uuid = QStringLiteral("EVENT-TRIP"))
    {
        return events->addEvent<Kind>(uuid, trips, QStringLiteral("Trip"));
    }
    void send(const std::shared_ptr<OBLEvent>& event)
    {
        offMainThread([&] { operation()->sendEventToDevice(event, phone); });
    }
    QStringList rowFolders() const
    {
        QStringList folders;
        for (const auto& row : galleryPhone->gallery().mediaRows())
            folders.append(row.vfolder);
        return folders;
    }
};

// A manual event becomes one phone event named like it, holding its three
// photos, paired with its snapshot, and turns phone-made; an automatic one
// is mirrored the same way but stays automatic.
TEST_F(desktopPhoneEvents, sentEventBecomesOnePairedPhoneEvent)
{
    struct Case
    {
        bool automatic;
        int typeAfter;
    };
    for (const Case c : {Case{false, OBLEvent::PhoneMade}, Case{true, OBLEvent::Automatic}}) {
        SCOPED_TRACE(c.automatic ? "automatic" : "manual");
        gallery().setMediaRows(rows);
        gallery().clearRecords();
        const QString uuid = c.automatic ? QStringLiteral("EVENT-AUTO") : QStringLiteral("EVENT-MANUAL");
        const auto event = c.automatic ? tripEvent<OBLAutoEvent>(uuid) : tripEvent<OBLManualEvent>(uuid);
        ASSERT_TRUE(event);
        const QString snapshot = event->snapshot();
        send(event);

        const auto made = gallery().collections().last();
        EXPECT_EQ(made.name, event->infoName());
        EXPECT_EQ(rowFolders(), QStringList(3, made.id));
        EXPECT_EQ(requestsOf("createAndSplitToZeltoMediaEvent").size(), 1);
        EXPECT_EQ(requestsOf("splitToZeltoMediaEvent").size(), 2);
        EXPECT_EQ(pairOf(uuid), made.id);
        QString pairedSnapshot;
        store()->enumerateLocalRemotePairForDevice(
            kPhoneUUID, [&](const QString& local, const QString&, const QString& shot, int, bool&) {
                if (local == uuid)
                    pairedSnapshot = shot;
            });
        EXPECT_EQ(pairedSnapshot, snapshot);
        const auto stored = store()->queryEventByUUID(uuid);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->type(), c.typeAfter);
    }
}

// The full pass: a paired event 1 with its items 1; an unsent manual event
// 0 with its items 0 though they are on the phone; one notice, on the main
// thread.
TEST_F(desktopPhoneEvents, fullPassGivesPairedAndUnpairedStatusesAndOneNotice)
{
    const auto sent = tripEvent<OBLManualEvent>();
    send(sent);
    const auto unsent = events->addEvent<OBLManualEvent>(QStringLiteral("EVENT-UNSENT"), {photo1}, QStringLiteral("P"));
    ASSERT_TRUE(unsent);
    MapDirtyLog dirty;
    fullPass();
    EXPECT_EQ(dirty.take(), QList<bool>{true});

    EXPECT_EQ(eventPool()->fetchEventMapStatus(sent->uuid()), 1);
    for (const auto& item : trips)
        EXPECT_EQ(eventPool()->fetchMediaMapStatus(item->mediaID().value(), sent->uuid()), 1);
    EXPECT_EQ(eventPool()->fetchEventMapStatus(unsent->uuid()), 0);
    EXPECT_EQ(eventPool()->fetchMediaMapStatus(QStringLiteral("photo-1"), unsent->uuid()), 0);
    EXPECT_EQ(pool()->fetchGalleryMapStatus(QStringLiteral("photo-1")), 1);

    eventPool()->clear();
    EXPECT_EQ(eventPool()->fetchEventMapStatus(sent->uuid()), -2);
    EXPECT_EQ(eventPool()->fetchMediaMapStatus(QStringLiteral("photo-1"), unsent->uuid()), -2);
}

// Removing items keeps the pairing while one is left on the phone.
TEST_F(desktopPhoneEvents, removingTheLastItemsDropsThePairing)
{
    const auto event = tripEvent<OBLManualEvent>();
    send(event);
    const QString remote = pairOf(event->uuid());
    ASSERT_FALSE(remote.isEmpty());
    const auto removeFromPhone = [&](const QStringList& ids) {
        for (const QString& id : ids)
            database->deleteFromLocalDeviceWithLocalID(id);
        offMainThread([&] { operation()->removeGalleryFromDeviceWithGalleryIDs(ids, phone, event->uuid()); });
    };
    removeFromPhone({QStringLiteral("trip-101"), QStringLiteral("trip-102")});
    EXPECT_EQ(pairOf(event->uuid()), remote);
    removeFromPhone({QStringLiteral("trip-103")});
    EXPECT_TRUE(pairOf(event->uuid()).isEmpty());
}

// A phone event deleted on the phone loses its pairing at the next full
// pass; while the gallery cannot be read the pairing stays.
TEST_F(desktopPhoneEvents, deletedPhoneEventLosesItsPairingUnlessTheReadFails)
{
    const auto event = tripEvent<OBLManualEvent>();
    send(event);
    const QString remote = pairOf(event->uuid());
    ASSERT_FALSE(remote.isEmpty());
    gallery().setCollections({gallery().collections().first()});
    gallery().setCollectionsReadFails(true);
    fullPass();
    EXPECT_EQ(pairOf(event->uuid()), remote);
    gallery().setCollectionsReadFails(false);
    fullPass();
    EXPECT_TRUE(pairOf(event->uuid()).isEmpty());
    EXPECT_EQ(eventPool()->fetchEventMapStatus(event->uuid()), 0);
}

// A phone-made event whose pairing was lost is paired again when the phone
// shows an event of its name and contents.
TEST_F(desktopPhoneEvents, autoLinkRepairsALostPairing)
{
    const auto event = tripEvent<OBLManualEvent>();
    send(event);
    const QString remote = pairOf(event->uuid());
    ASSERT_FALSE(remote.isEmpty());
    ASSERT_TRUE(store()->removeLocalEvent(event->uuid(), kPhoneUUID));
    fullPass();
    EXPECT_EQ(pairOf(event->uuid()), remote);
    EXPECT_EQ(eventPool()->fetchEventMapStatus(event->uuid()), 1);
    EXPECT_EQ(eventPool()->fetchMediaMapStatus(QStringLiteral("trip-101"), event->uuid()), 1);
}

// A phone older than the first version with events is never asked for its
// gallery; its events' statuses rest on their items alone.
TEST_F(desktopPhoneEvents, phoneWithoutEventsGivesItemStatuses)
{
    galleryPhone->setDeviceVeldraVersion(QStringLiteral("5.4"));
    const auto event = tripEvent<OBLManualEvent>();
    fullPass();
    EXPECT_FALSE(operation()->isDeviceEventAvailable());
    EXPECT_TRUE(requestsOf("getZeltoMediaCollections").isEmpty());
    EXPECT_EQ(eventPool()->fetchEventMapStatus(event->uuid()), 1);
    send(event);
    EXPECT_TRUE(gallery().requestLog().isEmpty());
}

// Each full pass sees the event store and the library as they are now: a
// file off the phone joining an event counts at the next pass, and stops
// counting once the library trashes it.
TEST_F(desktopPhoneEvents, fullPassesFollowEventAndLibraryChanges)
{
    galleryPhone->setDeviceVeldraVersion(QStringLiteral("5.4"));
    const auto event = tripEvent<OBLManualEvent>();
    fullPass();
    EXPECT_EQ(eventPool()->fetchEventMapStatus(event->uuid()), 1);

    const auto extra =
        addPhoto(QStringLiteral("extra"), writeFile(homePath() + QStringLiteral("/Pictures/Trip"), QStringLiteral("e.jpg"), 999));
    ASSERT_TRUE(extra);
    ASSERT_TRUE(store()->addItems({QStringLiteral("extra")}, {0}, event->uuid()));
    fullPass();
    EXPECT_EQ(eventPool()->fetchEventMapStatus(event->uuid()), 0);

    const auto library = PCCoreDataMgr::sharedPCCoreDataMgr();
    library->softDeleteMediaFile(extra);
    ASSERT_TRUE(library->save(nullptr, nullptr));
    fullPass();
    EXPECT_EQ(eventPool()->fetchEventMapStatus(event->uuid()), 1);
}

// The phone lists a file sent with capitals in its own case: found at
// once, with no wait.
TEST_F(desktopPhoneEvents, sentPathWithCapitalsIsFoundWithoutWaiting)
{
    LogLines log;
    const auto clock = OBLClock::current();
    const auto before = clock->now();
    offMainThread([&] {
        OBLDeviceEventsScanner scanner(galleryPhone, true);
        scanner.checkMediaFilesWithDeviceFilePaths({tripPaths.at(0).toUpper(), tripPaths.at(2)});
    });
    EXPECT_EQ(clock->now(), before);
    EXPECT_TRUE(log.contains(QStringLiteral("checkMediaFiles OK")));
}

// Readers of statuses on four threads meet full passes, batches and
// scanner replacements on another.
TEST_F(desktopPhoneEvents, statusReadersMeetRecomputations)
{
    const auto event = tripEvent<OBLManualEvent>();
    send(event);
    fullPass();
    std::atomic<bool> done{false};
    std::atomic<int> odd{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&, i] {
            while (!done.load()) {
                const int status = i % 2 ? eventPool()->fetchEventMapStatus(event->uuid())
                                         : eventPool()->fetchMediaMapStatus(QStringLiteral("trip-102"), event->uuid());
                if (status < -2 || status > 1)
                    ++odd;
            }
        });
    }
    std::thread writer([&] {
        const auto events = eventPool();
        for (int round = 0; round < 5; ++round) {
            events->updateAllEventsMapStatus(phone);
            events->startBatchUpdate();
            events->updateEventMapStatus(event);
            events->updateEventMapStatusWithGalleryIDs({QStringLiteral("trip-101")});
            events->endBatchUpdate();
            events->updateDeviceEventScanner(false);
        }
        done = true;
    });
    writer.join();
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(odd.load(), 0);
    EXPECT_EQ(eventPool()->fetchEventMapStatus(event->uuid()), 1);
}

// On the main thread a scan would block the window: refused.
TEST_F(desktopPhoneEvents, scannerIsNotReplacedOnTheMainThread)
{
    gallery().clearRecords();
    eventPool()->updateDeviceEventScanner(true);
    EXPECT_FALSE(eventPool()->eventsScanner());
    EXPECT_TRUE(gallery().requestLog().isEmpty());
}

} // namespace
} // namespace phoneevents
