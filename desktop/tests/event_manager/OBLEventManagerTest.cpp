// The event manager on a real event store and a real library: place names
// of automatic events through a loopback stub of the geocoding service, the
// place cache across a language change, and the calls refused while a maker
// run holds the edit gate.
#include "DCStubServer.h"
#include "OBLAutoEvent.h"
#include "OBLEventDBManager.h"
#include "OBLEventEditGate.h"
#include "OBLEventGeocoder.h"
#include "OBLEventManager.h"
#include "OBLEventNotifications.h"
#include "OBLGEOInfo.h"
#include "OBLManualEvent.h"
#include "OBLNotificationCenter.h"
#include "OBLSingleton.h"
#include "OBLTemporaryHome.h"
#include "OBLUserDefaults.h"
#include "PCCoreDataMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "VLPredicate.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

PCMediaFilePtr addPhoto(const QString& id, const QDateTime& taken, const QString& latitude, const QString& longitude)
{
    PCMediaFields fields;
    fields.mediaID = id;
    fields.mediaClass = QStringLiteral("object.item.imageItem.photo");
    fields.mediaPath = QStringLiteral("/photos/") + id + QStringLiteral(".jpg");
    fields.mediaName = id;
    fields.mediaSize = 1000;
    fields.mediaOriginalDate = taken;
    fields.mediaLatitude = latitude;
    fields.mediaLongitude = longitude;
    fields.mediaRootID = PCMediaDatabase::defaultRootID;
    fields.mediaParentID = PCMediaDatabase::defaultRootID;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    EXPECT_TRUE(store->insertNewObject(fields));
    EXPECT_TRUE(store->save(nullptr, nullptr));
    const auto found = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                              VLPredicate::equal(QStringLiteral("mediaID"), id));
    return found.isEmpty() ? nullptr : found.first();
}

class OBLEventManagerTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        m_previousTZ = qgetenv("TZ");
        qputenv("TZ", "UTC");
        OBLHomeTest::SetUp();
        OBLUserDefaults::setObject(QString::fromLatin1(kEventGeocodingURL), stub.baseURL());
    }
    void TearDown() override
    {
        OBLEventManager::sharedOBLEventManager()->close();
        OBLEventDBManager::sharedOBLEventDBManager()->close();
        OBLHomeTest::TearDown();
        qputenv("TZ", m_previousTZ);
    }

    static int cachedPlaces()
    {
        return OBLEventDBManager::sharedOBLEventDBManager()->queryGEOInfoWithLatitude(1, 2) ? 1 : 0;
    }
    static void cachePlace()
    {
        ASSERT_TRUE(OBLEventDBManager::sharedOBLEventDBManager()->addGEOInfos(
            {std::make_shared<OBLGEOInfo>(1, 2, QStringLiteral("C"), QStringLiteral("A"), QString(),
                                          QStringLiteral("L"), QString())}));
    }

    DCStubServer stub;

private:
    QByteArray m_previousTZ;
};

TEST_F(OBLEventManagerTest, anAutomaticEventShowsItsDateThenItsPlaceOnceNamed)
{
    stub.serveDocument("/maps/api/geocode/xml",
                       "<GeocodeResponse><status>OK</status><result>"
                       "<address_component><long_name>Paris</long_name><type>locality</type>"
                       "<type>political</type></address_component>"
                       "<address_component><long_name>\xC3\x8E" "le-de-France</long_name>"
                       "<type>administrative_area_level_1</type></address_component>"
                       "<address_component><long_name>France</long_name><type>country</type></address_component>"
                       "</result></GeocodeResponse>");
    const auto photo = addPhoto(QStringLiteral("p1"), QDateTime(QDate(2024, 7, 14), QTime(10, 0), QTimeZone::utc()),
                                QStringLiteral("48.856614"), QStringLiteral("2.352222"));
    ASSERT_TRUE(photo);
    auto event = OBLAutoEvent::initByUUID(QStringLiteral("AUTO-1"));
    ASSERT_TRUE(event->addFilesForAutoEventMake(photo, OBLEvent::PlainItem, true));
    ASSERT_TRUE(event->store(false));

    std::mutex lock;
    std::condition_variable changed;
    QStringList renamed;
    const auto center = OBLNotificationCenter::defaultCenter();
    const auto observer = center->addObserver(QString::fromLatin1(OBL_NOTIFY_AUTOEVENT_NAMEUPDATE),
                                              [&](const OBLNotification& notification) {
                                                  const std::scoped_lock guard(lock);
                                                  renamed.append(std::any_cast<QString>(notification.object()));
                                                  changed.notify_all();
                                              });
    const auto stored = OBLEventManager::sharedOBLEventManager()->queryEventByUUID(QStringLiteral("AUTO-1"));
    ASSERT_TRUE(stored);
    // The date label while the place is unknown: the label asks the manager
    // to look the place up; a second ask sends nothing more.
    const QString dateLabel = stored->infoName();
    EXPECT_FALSE(dateLabel.isEmpty());
    EXPECT_FALSE(dateLabel.contains(QStringLiteral("Paris")));
    const auto manager = OBLEventManager::sharedOBLEventManager();
    EXPECT_TRUE(manager->queryGEOInfoFromGoogleMapAPIWithLatitude(stored->latitude(), stored->longitude(),
                                                                  stored->uuid()));
    {
        std::unique_lock guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::minutes(5), [&] { return !renamed.isEmpty(); }));
    }
    center->removeObserver(observer);
    EXPECT_EQ(renamed, QStringList{QStringLiteral("AUTO-1")});
    EXPECT_EQ(stored->infoName(), QStringLiteral("Paris, \u00CEle-de-France"));
    EXPECT_EQ(stub.requests().size(), 1);
}

TEST_F(OBLEventManagerTest, aNewFirstLanguageEmptiesThePlaceCacheOnce)
{
    { OBLEventManager first(QStringLiteral("en-GB")); }
    cachePlace();
    { OBLEventManager same(QStringLiteral("en-GB")); }
    EXPECT_EQ(cachedPlaces(), 1);
    { OBLEventManager changedLanguage(QStringLiteral("pt-BR")); }
    EXPECT_EQ(cachedPlaces(), 0);
    EXPECT_EQ(OBLUserDefaults::objectForKey(QString::fromLatin1(kCurrentLocal)).toString(), QStringLiteral("pt-BR"));
    cachePlace();
    { OBLEventManager again(QStringLiteral("pt-BR")); }
    EXPECT_EQ(cachedPlaces(), 1);
}

TEST_F(OBLEventManagerTest, guardedCallsAreRefusedWhileARunHoldsTheGate)
{
    const auto photo = addPhoto(QStringLiteral("p1"), QDateTime(QDate(2024, 7, 14), QTime(10, 0), QTimeZone::utc()),
                                QStringLiteral("255"), QStringLiteral("255"));
    const auto manual = OBLManualEvent::initWithName(QStringLiteral("Mine"), QList<PCMediaFilePtr>{photo});
    ASSERT_TRUE(manual);
    const auto manager = OBLEventManager::sharedOBLEventManager();
    EXPECT_TRUE(manager->removeEvents(QStringList{}));
    EXPECT_FALSE(manager->queryGEOInfoWithLatitude(255, 2));
    EXPECT_FALSE(manager->queryGEOInfoFromGoogleMapAPIWithLatitude(1, 255, QStringLiteral("E")));
    EXPECT_TRUE(manager->isItem(QStringLiteral("p1"), manual->uuid()));

    OBLEventEditGate::sharedGate().lock();
    EXPECT_FALSE(manager->isItem(QStringLiteral("p1"), manual->uuid()));
    EXPECT_FALSE(manager->removeItems(QStringList{QStringLiteral("p1")}));
    EXPECT_FALSE(manager->removeEvents(QStringList{manual->uuid()}));
    EXPECT_FALSE(manager->createNewManualEventWithName(QStringLiteral("Other"), QList<PCMediaFilePtr>{photo}));
    OBLEventEditGate::sharedGate().unlock();

    EXPECT_TRUE(manager->removeItems(QStringList{QStringLiteral("p1")}));
    EXPECT_FALSE(manager->isItem(QStringLiteral("p1"), manual->uuid()));
    // The emptied event went.
    EXPECT_FALSE(manager->queryEventByUUID(manual->uuid()));
}

} // namespace
