// The event record: initialisers, archive, snapshot, file edits and the
// date, cover and place they recompute.
#include "EventRecordsTestSupport.h"

#include "CFileManager.h"
#include "DigestUtil.h"
#include "OBLAutoEvent.h"
#include "OBLManualEvent.h"
#include "OBLVirtualEvent.h"
#include "OBLZeltoMCPEvent.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCSyncDevice.h"
#include "ScriptedDevice.h"

#include <gtest/gtest.h>

using namespace eventrecordstest;

namespace {

const QDateTime kDate = QDateTime::fromSecsSinceEpoch(1'400'000'000, Qt::UTC);

} // namespace

class eventRecord : public EventRecordsTest
{
};

TEST_F(eventRecord, initialisersNeedIdentityNameAndDates)
{
    const QString id = QStringLiteral("U");
    const QString name = QStringLiteral("n");
    EXPECT_FALSE(OBLEvent::initByUUID(id, 0, name, 1, kDate, QDateTime(), {}));
    EXPECT_TRUE(OBLEvent::initByUUID(id, 0, name, 1, kDate, QDateTime(), {}, 1, 2, 3, 4, 5, 6));
    EXPECT_FALSE(OBLEvent::initByUUID(id, 0, QString(), 1, kDate, kDate, {}));
    EXPECT_FALSE(OBLEvent::initByUUID(QString(), 0, name, 1, kDate, kDate, {}));
    EXPECT_FALSE(OBLEvent::initByUUID(id, 0, name, 1, QDateTime(), kDate, {}));
    const auto plain = std::make_shared<OBLEvent>();
    EXPECT_EQ(plain->latitude(), 255.0);
    EXPECT_EQ(plain->longitudeMax(), 255.0);
    EXPECT_EQ(plain->type(), 0);

    // The type each kind's initialisers give.
    const struct
    {
        std::shared_ptr<OBLEvent> event;
        int type;
    } kinds[] = {
        {OBLEvent::initByUUID<OBLManualEvent>(id, 0, name, 1, kDate, kDate, {}), 2},
        {OBLEvent::initByUUID<OBLAutoEvent>(id, 0, name, 1, kDate, kDate, {}), 1},
        {OBLEvent::initByUUID<OBLDayEvent>(id, 0, name, 1, kDate, kDate, {}), 32},
        {OBLEvent::initByUUID<OBLMonthEvent>(id, 0, name, 1, kDate, kDate, {}), 64},
        {OBLEvent::initByUUID<OBLYearEvent>(id, 0, name, 1, kDate, kDate, {}), 128},
        {OBLEvent::initByUUID<OBLVirtualEvent>(id, 0, name, 1, kDate, kDate, {}), 4},
        {OBLEvent::initByUUID<OBLZeltoMCPEvent>(id, 0, name, 1, kDate, kDate, {}), 8},
        {OBLEvent::initByUUID<OBLZeltoBasketEvent>(id, 0, name, 1, kDate, kDate, {}), 16},
        {OBLAutoEvent::initByUUID(id), 1},
        {OBLVirtualEvent::initByUUID(id), 4},
    };
    for (const auto& k : kinds) {
        ASSERT_TRUE(k.event);
        EXPECT_EQ(k.event->type(), k.type);
    }
    const auto selection = OBLEvent::initWithDict({{QStringLiteral("PC_Group_ID"), id},
                                                   {QStringLiteral("PC_Group_Type"), 3},
                                                   {QStringLiteral("PC_Group_Name"), name}});
    EXPECT_EQ(selection->infoForEvent().value(QStringLiteral("PC_Group_Type")).toInt(), 3);
    EXPECT_EQ(selection->latitude(), 0.0);
}

TEST_F(eventRecord, everyKindComesBackFromItsArchive)
{
    auto automatic = OBLAutoEvent::initByUUID(QStringLiteral("A"));
    automatic->addFilesForAutoEventMake(photo({QStringLiteral("p1"), 1'400'000'000, {}, QStringLiteral("10.0"),
                                               QStringLiteral("20.0")}),
                                        0, true);
    auto phone = OBLEvent::initByUUID<OBLZeltoMCPEvent>(QStringLiteral("P"), 0, QStringLiteral("phone"), 1, kDate,
                                                        kDate, QStringLiteral("c"));
    phone->setDeviceUUID(QStringLiteral("D"));
    phone->addFilesFormDevice({photo({QStringLiteral("p2")})});
    auto manual = OBLEvent::initByUUID<OBLManualEvent>(QStringLiteral("M"), 1, QStringLiteral("m"), 7, kDate,
                                                       kDate.addSecs(5), QStringLiteral("c"), 1, 2, 3, 4, 5, 6);
    manual->setGroupType(9);
    manual->resetSnapshot();
    const auto virtualEvent = OBLVirtualEvent::initByUUID(QStringLiteral("V"));
    virtualEvent->setName(QStringLiteral("v"));
    virtualEvent->mergeAutoEvent(automatic);

    for (const std::shared_ptr<OBLEvent>& original :
         std::initializer_list<std::shared_ptr<OBLEvent>>{automatic, phone, manual, virtualEvent}) {
        SCOPED_TRACE(original->uuid().toStdString());
        const auto copy = OBLEvent::initWithCoder(original->encodeWithCoder());
        ASSERT_TRUE(copy);
        EXPECT_TRUE(typeid(*copy) == typeid(*original));
        EXPECT_EQ(copy->encodeWithCoder(), original->encodeWithCoder());
        EXPECT_EQ(copy->groupType(), original->groupType());
        EXPECT_EQ(copy->name(), original->name());
        EXPECT_EQ(copy->eventDate(), original->eventDate());
        EXPECT_EQ(copy->latitudeMax(), original->latitudeMax());
    }
    const auto copy = std::static_pointer_cast<OBLAutoEvent>(OBLEvent::initWithCoder(automatic->encodeWithCoder()));
    ASSERT_EQ(copy->tmpMediaFiles().size(), 1);
    EXPECT_EQ(copy->tmpMediaFiles().first()->mediaID(), QStringLiteral("p1"));
    EXPECT_TRUE(copy->hasChanged());
    EXPECT_EQ(std::static_pointer_cast<OBLZeltoMCPEvent>(OBLEvent::initWithCoder(phone->encodeWithCoder()))->deviceUUID(),
              QStringLiteral("D"));
    EXPECT_EQ(OBLEvent::initWithCoder(manual->encodeWithCoder())->snapshot(), manual->snapshot());
    EXPECT_EQ(OBLEvent::initWithCoder(QByteArray("not an archive"))->latitude(), 0.0);
}

TEST_F(eventRecord, theSnapshotDigestsTheNameAndTheFileKeys)
{
    auto event = OBLEvent::initByUUID<OBLManualEvent>(QStringLiteral("E"), 0, QStringLiteral("Trip"), 1, kDate,
                                                      kDate, {});
    EXPECT_EQ(event->snapshot(), DigestUtil::md5(QStringLiteral("TripTrip")));
    EXPECT_EQ(event->snapshot().size(), 32);

    const auto file = photo({QStringLiteral("i1"), 1'400'000'000, QStringLiteral("IMG_1.JPG"), {}, {}, 1234});
    const auto phone = OBLEvent::initByUUID<OBLZeltoMCPEvent>(QStringLiteral("P"), 0, QStringLiteral("Trip"), 1, kDate,
                                                              kDate, {});
    phone->addFilesFormDevice({file, file});
    EXPECT_EQ(phone->snapshotKeys().last(), QStringLiteral("img_1.jpg12341400000000.000000"));
    EXPECT_EQ(phone->resetSnapshot(), DigestUtil::md5(QStringLiteral("Tripimg_1.jpg12341400000000.000000Trip")));
    // The same name and files stored give the same snapshot.
    const auto stored = events().addEvent(QStringLiteral("S"), {file}, QStringLiteral("Trip"));
    EXPECT_EQ(stored->snapshot(), phone->snapshot());
}

TEST_F(eventRecord, aPhoneEventKeyTakesThePhonesModificationDateOfItsCopy)
{
    const auto kept = photo({QStringLiteral("k1"), 1'400'000'000, QStringLiteral("IMG_1.JPG"), {}, {}, 1234});
    const auto unsent = photo({QStringLiteral("k2"), 1'400'000'060, QStringLiteral("IMG_2.JPG"), {}, {}, 99});
    const auto phoneEvent = OBLEvent::initByUUID<OBLZeltoMCPEvent>(QStringLiteral("P"), 0, QStringLiteral("Trip"), 2,
                                                                   kDate, kDate, {});
    phoneEvent->addFilesFormDevice({kept, unsent});
    const QStringList withoutPhone = phoneEvent->snapshotKeys();
    EXPECT_EQ(withoutPhone.at(1), QStringLiteral("img_1.jpg12341400000000.000000"));

    // A connected phone that keeps k1 at a path of its sync database and
    // answers that path's attributes.
    auto device = std::make_shared<ScriptedDevice>();
    device->will(QStringLiteral("attributesOfItemAtDevicePath"),
                 QVariantMap{{CFileManager::fileModificationDateKey,
                              QDateTime::fromSecsSinceEpoch(1'500'000'000, Qt::UTC)}});
    auto phone = std::make_shared<PCSyncDevice>(device);
    phone->setDeviceUUID(QStringLiteral("PHONE-A"));
    phone->setDeviceState(3); // mounted
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    ASSERT_TRUE(PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()
                    ->openDeviceDB(QStringLiteral("PHONE-A"))
                    ->insertIntoLocalDeviceWithFileID(QStringLiteral("k1"), *kept->mediaPath(), 0,
                                                      QStringLiteral("/sdcard/DCIM/IMG_1.JPG"), 0, QString()));
    const QStringList withPhone = phoneEvent->snapshotKeys();
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    EXPECT_EQ(withPhone.at(1), QStringLiteral("img_1.jpg12341500000000.000000"));
    EXPECT_EQ(withPhone.at(2), withoutPhone.at(2)); // no copy on the phone: the library's date
    EXPECT_EQ(device->callsOf(QStringLiteral("attributesOfItemAtDevicePath")),
              QStringList{QStringLiteral("attributesOfItemAtDevicePath(/sdcard/DCIM/IMG_1.JPG)")});
}

TEST_F(eventRecord, addingAndRemovingFilesKeepsThePlainCount)
{
    const auto burst = QList<PCMediaFilePtr>{
        photo({QStringLiteral("b1"), 1'400'000'000, QStringLiteral("IMAG0007_BURST001.jpg")}),
        photo({QStringLiteral("b2"), 1'400'000'000, QStringLiteral("IMAG0007_BURST002_COVER.jpg")}),
        photo({QStringLiteral("b3"), 1'400'000'000, QStringLiteral("IMAG0007_BURST003.jpg")})};
    const auto first = photos({QStringLiteral("f1"), QStringLiteral("f2")});
    const auto event = events().addEvent(QStringLiteral("E"), first);
    ASSERT_EQ(event->itemCount(), 2);

    // Only files it holds: nil, nothing written.
    EXPECT_FALSE(event->addFiles({QStringLiteral("f1")}, {0}));
    EXPECT_FALSE(event->addFiles({QStringLiteral("x"), QStringLiteral("y")}, {0}));
    EXPECT_EQ(event->addFiles({}, {}), event);
    EXPECT_EQ(store()->queryEventByUUID(QStringLiteral("E"))->itemCount(), 2);
    EXPECT_EQ(event->addFiles({QStringLiteral("b2"), QStringLiteral("b1"), QStringLiteral("b3")}, {0, 1, 2}), event);
    EXPECT_EQ(event->itemCount(), 3);
    EXPECT_EQ(store()->queryEventByUUID(QStringLiteral("E"))->itemCount(), 3);

    const auto two = events().addEvent(QStringLiteral("TWO"), photos({QStringLiteral("t1"), QStringLiteral("t2")}));
    EXPECT_EQ(two->removeFiles({QStringLiteral("t1"), QStringLiteral("t2")}, {0, 0}), two);
    EXPECT_EQ(two->itemCount(), 0);
    const auto one = events().addEvent(QStringLiteral("ONE"), photos({QStringLiteral("o1")}));
    EXPECT_EQ(one->removeFiles({QStringLiteral("o1")}), one);
    EXPECT_EQ(one->itemCount(), 1);
    EXPECT_EQ(store()->queryEventByUUID(QStringLiteral("ONE"))->itemCount(), 1);
    (void)burst;
}

// The IDs alone come as the items themselves do, newest first, whether a
// few events are asked for or many at once, and whether the library seeks
// each file or reads them all: sub-events' files once, soft-deleted and
// vanished files left out, undated ones last, equal dates in a stable order.
TEST_F(eventRecord, itemIDsComeInTheOrderOfTheItems)
{
    const auto library = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto undated = [&](const QString& id) {
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaName = id + QStringLiteral(".jpg");
        fields.mediaPath = homePath() + QStringLiteral("/Pictures/") + *fields.mediaName;
        fields.mediaClass = QStringLiteral("object.item.imageItem.photo");
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        EXPECT_TRUE(library->insertNewObject(fields));
        EXPECT_TRUE(library->save(nullptr, nullptr));
        return library->fetchMediaFiles(nullptr, VLPredicate::equal(QStringLiteral("mediaID"), id)).value(0);
    };
    const auto shared = photo({QStringLiteral("shared"), 3'000});
    const auto gone = photo({QStringLiteral("gone"), 9'000});
    const auto trashed = photo({QStringLiteral("trashed"), 8'000});
    events().addEvent(QStringLiteral("ROOT"), {photo({QStringLiteral("r"), 1'000}), shared, gone, trashed,
                                               undated(QStringLiteral("u2")), undated(QStringLiteral("u1"))});
    events().addEvent(QStringLiteral("S1"), {photo({QStringLiteral("tie-b"), 2'000}), shared,
                                             photo({QStringLiteral("tie-a"), 2'000})});
    events().addEvent(QStringLiteral("S2"), {photo({QStringLiteral("s2"), 4'000})});
    ASSERT_TRUE(store()->addSubEvents({QStringLiteral("S1"), QStringLiteral("S2")}, QStringLiteral("ROOT")));
    ASSERT_TRUE(library->deleteMediaFile(nullptr, gone, false, false));
    library->softDeleteMediaFile(trashed);
    // Enough files that the library reads all its records at once.
    QList<PCMediaFilePtr> many;
    for (int i = 0; i < 1'100; ++i) {
        PCMediaFields fields;
        fields.mediaID = QStringLiteral("many-%1").arg(i);
        fields.mediaPath = homePath() + QStringLiteral("/Pictures/many %1.jpg").arg(i);
        fields.mediaClass = QStringLiteral("object.item.imageItem.photo");
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaOriginalDate = QDateTime::fromSecsSinceEpoch(10'000 + (i * 7) % 1'100, Qt::UTC);
        ASSERT_TRUE(library->insertNewObject(fields));
        many.append(PCMediaFile::initByDBFields(fields));
    }
    ASSERT_TRUE(library->save(nullptr, nullptr));
    events().addEvent(QStringLiteral("MANY"), many);
    events().addEvent(QStringLiteral("EMPTY"), {});

    const QStringList asked{"ROOT", "S1", "S2", "MANY", "EMPTY", "NONE"};
    QStringList everyEvent = asked;
    for (int i = 0; i < 600; ++i)
        everyEvent.append(QStringLiteral("NONE-%1").arg(i));
    const auto few = store()->itemIDsNewestFirstForEvents(asked);
    const auto all = store()->itemIDsNewestFirstForEvents(everyEvent);
    ASSERT_TRUE(few && all);
    EXPECT_EQ(few->size(), asked.size());
    EXPECT_EQ(all->size(), everyEvent.size());
    for (const QString& event : asked) {
        QStringList items;
        store()->enumerateItemsForEvent(event, 0, true,
                                        [&](const PCMediaFilePtr& f, int, bool&) { items.append(*f->mediaID()); });
        EXPECT_EQ(few->value(event), items) << event.toStdString();
        EXPECT_EQ(all->value(event), items) << event.toStdString();
        const auto alone = store()->itemIDsNewestFirstForEvents({event});
        ASSERT_TRUE(alone);
        EXPECT_EQ(alone->value(event), items) << event.toStdString();
    }
    EXPECT_EQ(few->value(QStringLiteral("ROOT")),
              (QStringList{"s2", "shared", "tie-a", "tie-b", "r", "u1", "u2"}));
    EXPECT_EQ(few->value(QStringLiteral("MANY")).size(), many.size());
}

TEST_F(eventRecord, dateCoverAndPlaceComeFromTheNewestFiles)
{
    const auto unlocated = events().addEvent(QStringLiteral("U"), photos({QStringLiteral("u1"), QStringLiteral("u2")}));
    EXPECT_TRUE(unlocated->updateEventDatePortraitUUIDAndLatLng());
    EXPECT_EQ(unlocated->latitude(), 255.0);
    EXPECT_EQ(unlocated->portraitUUID(), QStringLiteral("u2"));
    EXPECT_EQ(unlocated->eventDate().toSecsSinceEpoch(), 1'400'000'060);
    EXPECT_EQ(unlocated->latitudeMin(), 255.0);

    const auto files = QList<PCMediaFilePtr>{
        photo({QStringLiteral("old"), 1'000, {}, QStringLiteral("1.5"), QStringLiteral("2.5")}),
        photo({QStringLiteral("mid"), 2'000, {}, QStringLiteral("255"), QStringLiteral("3")}),
        photo({QStringLiteral("new"), 3'000, {}, QString(), QStringLiteral("4")})};
    const auto located = events().addEvent(QStringLiteral("L"), files);
    located->updateEventDatePortraitUUIDAndLatLng();
    EXPECT_EQ(located->portraitUUID(), QStringLiteral("new"));
    EXPECT_EQ(located->eventDate().toSecsSinceEpoch(), 3'000);
    EXPECT_EQ(located->latitude(), 1.5);
    EXPECT_EQ(located->longitude(), 2.5);
}

TEST_F(eventRecord, aRootEventYieldsTheFilesOfItsSubEventsOnceInTheChosenOrder)
{
    const auto shared = photo({QStringLiteral("shared"), 3'000, QStringLiteral("b.jpg")});
    const auto root = events().addEvent(QStringLiteral("ROOT"), {photo({QStringLiteral("r"), 1'000, QStringLiteral("C.jpg")}), shared});
    events().addEvent(QStringLiteral("S1"), {photo({QStringLiteral("s1"), 2'000, QStringLiteral("a.jpg")}), shared});
    events().addEvent(QStringLiteral("S2"), {photo({QStringLiteral("s2"), 4'000, QStringLiteral("D.jpg")})});
    ASSERT_TRUE(store()->addSubEvents({QStringLiteral("S1"), QStringLiteral("S2")}, QStringLiteral("ROOT")));
    const struct
    {
        int order;
        QStringList ids;
    } orders[] = {{0, {"s2", "shared", "s1", "r"}}, {1, {"r", "s1", "shared", "s2"}}, {2, {"s1", "shared", "r", "s2"}}};
    for (const auto& o : orders) {
        QStringList ids;
        root->enumerateItemsWithOrder(o.order, true, [&](const PCMediaFilePtr& f, int index, bool&) {
            EXPECT_EQ(index, ids.size());
            ids.append(*f->mediaID());
        });
        EXPECT_EQ(ids, o.ids) << o.order;
    }
    EXPECT_TRUE(store()->isItem(QStringLiteral("s2"), QStringLiteral("ROOT")));
    // The links with the sub-events stay.
    EXPECT_TRUE(store()->removeItems({QStringLiteral("s2")}, QStringLiteral("ROOT")));
    EXPECT_TRUE(store()->isItem(QStringLiteral("s2"), QStringLiteral("ROOT")));

    // Without photo groups only plain links come.
    ASSERT_TRUE(store()->addItems({QStringLiteral("member")}, {2}, QStringLiteral("S2")));
    photo({QStringLiteral("member"), 5'000});
    QStringList plain;
    store()->enumerateItemsForEvent(QStringLiteral("S2"), 1, false,
                                    [&](const PCMediaFilePtr& f, int, bool&) { plain.append(*f->mediaID()); });
    EXPECT_EQ(plain, QStringList{"s2"});
    EXPECT_EQ(idsOf(store()->queryEventByUUID(QStringLiteral("S2"))), (QStringList{"member", "s2"}));
}
