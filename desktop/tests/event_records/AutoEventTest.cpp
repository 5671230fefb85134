// Automatic events: the place box, the files gathered during a run, and how
// edits turn them manual.
#include "EventRecordsTestSupport.h"

#include "OBLAutoEvent.h"
#include "OBLEventGeocoder.h"
#include "OBLGEOInfo.h"
#include "OBLManualEvent.h"
#include "OBLUserDefaults.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace eventrecordstest;

class eventAuto : public EventRecordsTest
{
};

TEST_F(eventAuto, theLongitudeHalfWidthGrowsWithTheLatitude)
{
    const struct
    {
        double latitude;
        double halfWidth;
    } cases[] = {{45.0, 0.035}, {-45.0, 0.035}, {9.99, 0.027}, {50.0, 0.042}, {85.0, 0.155}, {255.0, 0.155}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(OBLAutoEvent::getLongitudeXWithLatitude(c.latitude), c.halfWidth) << c.latitude;
    EXPECT_DOUBLE_EQ(OBLAutoEvent::getMaxLatitude(10.0), 10.027);
    EXPECT_DOUBLE_EQ(OBLAutoEvent::getMinLongitude(20.0, 45.0), 19.965);
}

TEST_F(eventAuto, gatheredFilesSetDateNameCoverPlaceAndBox)
{
    const auto event = OBLAutoEvent::initByUUID(QStringLiteral("A"));
    // 10:00, 09:00 and 11:00 on 13 May 2014, UTC; the 11:00 file has no place.
    const qint64 nine = 1'399'971'600;
    EXPECT_TRUE(event->addFilesForAutoEventMake(
        photo({QStringLiteral("ten"), nine + 3600, {}, QStringLiteral("10.0"), QStringLiteral("20.0")}), 0, true));
    EXPECT_TRUE(event->addFilesForAutoEventMake(
        photo({QStringLiteral("nine"), nine, {}, QStringLiteral("10.1"), QStringLiteral("20.0")}), 0, true));
    EXPECT_TRUE(event->addFilesForAutoEventMake(photo({QStringLiteral("eleven"), nine + 7200, {}, QString(),
                                                       QStringLiteral("20.0")}),
                                                0, false));
    EXPECT_TRUE(event->addFilesForAutoEventMake(
        photo({QStringLiteral("member"), nine + 9000, {}, QStringLiteral("50.0"), QStringLiteral("50.0")}), 2,
        true));
    EXPECT_FALSE(event->addFilesForAutoEventMake(nullptr, 0, true));

    EXPECT_EQ(event->eventDate().toSecsSinceEpoch(), nine + 7200);
    EXPECT_EQ(event->portraitUUID(), QStringLiteral("eleven"));
    EXPECT_EQ(event->name(), OBLAutoEvent::createAutoEventName(event->tmpMediaFiles().first()));
    EXPECT_EQ(event->makeAutoEventDate().toSecsSinceEpoch(), nine);
    EXPECT_EQ(event->itemCount(), 3);
    EXPECT_EQ(event->tmpMediaFiles().size(), 4);
    EXPECT_EQ(event->tmpMediaFiles().first()->mediaID(), QStringLiteral("eleven"));
    // The place of the first located file; the box of both located ones.
    EXPECT_DOUBLE_EQ(event->latitude(), 10.0);
    EXPECT_DOUBLE_EQ(event->latitudeMin(), 9.973);
    EXPECT_DOUBLE_EQ(event->latitudeMax(), 10.127);
    EXPECT_DOUBLE_EQ(event->longitudeMin(), 19.973);
    EXPECT_DOUBLE_EQ(event->longitudeMax(), 20.027);
    EXPECT_TRUE(event->hasChanged());

    // Stored: the row with every gathered file, member included.
    EXPECT_TRUE(event->store(false));
    EXPECT_FALSE(event->hasChanged());
    const auto stored = store()->queryEventByUUID(QStringLiteral("A"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->itemCount(), 3);
    EXPECT_EQ(idsOf(stored), (QStringList{"eleven", "member", "nine", "ten"}));
}

TEST_F(eventAuto, mergingInTheWrongOrderThrows)
{
    const auto later = OBLAutoEvent::initByUUID(QStringLiteral("L"));
    const auto earlier = OBLAutoEvent::initByUUID(QStringLiteral("E"));
    later->addFilesForAutoEventMake(photo({QStringLiteral("l"), 2'000}), 0, true);
    earlier->addFilesForAutoEventMake(photo({QStringLiteral("e"), 1'000}), 0, true);
    EXPECT_THROW(earlier->mergeWithAutoEvent(later), std::logic_error);
    EXPECT_TRUE(later->mergeWithAutoEvent(earlier));
    EXPECT_EQ(later->tmpMediaFiles().size(), 2);
    EXPECT_EQ(later->itemCount(), 2);
    EXPECT_EQ(earlier->tmpMediaFiles().size(), 1);
}

TEST_F(eventAuto, editsTurnItManualUnderTheSameIdentifier)
{
    const auto files = photos({QStringLiteral("a1"), QStringLiteral("a2")});
    const auto event = events().addEvent<OBLAutoEvent>(QStringLiteral("A"), files);
    ASSERT_EQ(event->type(), OBLEvent::Automatic);
    EXPECT_TRUE(std::static_pointer_cast<OBLAutoEvent>(event)->changeToMCPEvent());
    EXPECT_EQ(store()->queryEventByUUID(QStringLiteral("A"))->type(), OBLEvent::Automatic);

    EXPECT_EQ(event->rename(QStringLiteral("Holiday")), event);
    const auto renamed = store()->queryEventByUUID(QStringLiteral("A"));
    EXPECT_EQ(renamed->type(), OBLEvent::Manual);
    EXPECT_EQ(renamed->name(), QStringLiteral("Holiday"));

    // Splitting all its files into another event is merging into it.
    const auto other = events().addEvent<OBLAutoEvent>(QStringLiteral("B"), photos({QStringLiteral("b1")}, 1'000));
    const auto all = events().addEvent<OBLAutoEvent>(QStringLiteral("C"), photos({QStringLiteral("c1")}, 5'000));
    EXPECT_FALSE(all->splitFilesToEvent({QStringLiteral("c1")}, other));
    EXPECT_FALSE(store()->queryEventByUUID(QStringLiteral("C")));
    const auto target = store()->queryEventByUUID(QStringLiteral("B"));
    EXPECT_EQ(target->type(), OBLEvent::Manual);
    EXPECT_EQ(idsOf(target), (QStringList{"b1", "c1"}));
    EXPECT_EQ(target->itemCount(), 2);
}

TEST_F(eventAuto, theLabelIsTheCachedPlaceOrTheDate)
{
    // The unknown place is asked for with the geocoding switched off: the
    // ask is taken, nothing is sent.
    OBLUserDefaults::setObject(QString::fromLatin1(kEventPlaceNames), false);
    const auto event = OBLAutoEvent::initByUUID(QStringLiteral("A"));
    event->addFilesForAutoEventMake(
        photo({QStringLiteral("p"), 1'400'000'000, {}, QStringLiteral("48.8566"), QStringLiteral("2.3522")}), 0, true);
    const QString dateLabel = event->infoName();
    EXPECT_FALSE(dateLabel.isEmpty());
    ASSERT_TRUE(store()->addGEOInfos({std::make_shared<OBLGEOInfo>(48.8566, 2.3522, QStringLiteral("France"),
                                                                   QString::fromUtf8("Île-de-France"), QString(),
                                                                   QStringLiteral("Paris"), QString())}));
    EXPECT_EQ(event->displayName(), QString::fromUtf8("Paris, Île-de-France"));
}
