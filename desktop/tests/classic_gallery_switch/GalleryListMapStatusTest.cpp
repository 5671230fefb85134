// The on-phone states of the gallery list's items with a folder phone
// holding two of an album's four photos, after the state pool's full pass:
// plain items read their own state, bursts and highlight sets combine
// their members' states in order.
#include "GallerySwitchTestSupport.h"
#include "mappool/MapPoolTestSupport.h"

#include "OBLEventManager.h"
#include "OBLEventMapPool.h"
#include "PCGalleryListViewController.h"
#include "PCGroupArrayController.h"
#include "TemporaryEventStore.h"

#include <QTest>

#include <thread>

namespace {

using namespace galleryswitch;

const QString kPhoneUUID = QStringLiteral("SWITCH-PHONE-1");

TEST(GalleryListMapStatusRule, aSetIsOnThePhoneOnlyWhenEveryMemberIs)
{
    struct Case
    {
        QList<int> members;
        int combined;
    };
    const Case cases[] = {
        {{1, -1}, -1}, {{-1, 0}, 0}, {{0, -1}, -1}, {{0, 1}, 0}, {{1, 1}, 1}, {{-1, 1}, -1}, {{1, 1, 0}, 0}, {{-2, -1}, -1},
    };
    for (const Case& c : cases) {
        QStringList states;
        for (const int state : c.members)
            states << QString::number(state);
        EXPECT_EQ(PCGalleryListViewController::combinedMapStatus(c.members), c.combined)
            << states.join(u',').toStdString();
    }
}

class GalleryListMapStatusTest : public GallerySwitchTest
{
protected:
    void SetUp() override
    {
        GallerySwitchTest::SetUp();
        addAlbum(QStringLiteral("Trip"), QStringLiteral("album-trip"), 4);
        save();
        const QString phoneFolder = homePath() + QStringLiteral("/phone");
        const QString gallery = phoneFolder + QStringLiteral("/mobile/gallery");
        ASSERT_TRUE(QDir().mkpath(gallery));
        for (const char* name : {"album-trip-photo1.jpg", "album-trip-photo2.jpg"})
            ASSERT_TRUE(QFile::copy(homePath() + QStringLiteral("/album-trip/") + QString::fromLatin1(name),
                                    gallery + u'/' + QString::fromLatin1(name)));

        device = std::make_shared<mappooltest::PoolPhone>();
        device->setIdentity(kPhoneUUID, QStringLiteral("Z1"), QStringLiteral("Switch phone"));
        device->setStorages({{QStringLiteral("internalStorage"), QStringLiteral("/sdcard"), phoneFolder, 1u << 30, 1u << 29}});
        database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(kPhoneUUID);
        ASSERT_TRUE(database);
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(kPhoneUUID);
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        phone->deviceOperation()->setDeviceSyncDatabase(database);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        // The pass runs off the main thread, as after a mount.
        std::thread([] { PCMapPool::sharedPCMapPool()->updateAllMediasMapStatus(); }).join();
        settle();
        ASSERT_EQ(PCMapPool::sharedPCMapPool()->fetchGalleryMapStatus(on1), 1);
        ASSERT_EQ(PCMapPool::sharedPCMapPool()->fetchGalleryMapStatus(off), 0);

        page = OBLViewController::make<PCGalleryListViewController>();
        page->view()->resize(1000, PCGroupListViewController::RowHeight + 20);
        page->reloadGroupList(PCGroupContent::TypeGalleryAlbum);
        page->view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page->view()));
        settle();
        ASSERT_EQ(page->rowCount(), 1);
        ASSERT_TRUE(page->groupViewItemAt(0));
    }
    void TearDown() override
    {
        page.reset();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        PCMapPool::sharedPCMapPool()->clear();
        settle();
        GallerySwitchTest::TearDown();
    }

    static PCGalleryContentPtr item(const QString& id)
    {
        auto content = std::make_shared<PCGalleryContent>();
        content->setGallaryID(id);
        content->setGalleryPath(QStringLiteral("/shots/") + id + QStringLiteral(".jpg"));
        content->setGalleryType(PCGalleryContent::TypePhoto);
        content->setGalleryMapStatus(7);
        return content;
    }

    const QString on1 = QStringLiteral("album-trip-p1");
    const QString on2 = QStringLiteral("album-trip-p2");
    const QString off = QStringLiteral("album-trip-p3");
    // No ID: the pool answers -2.
    const QString none;

    std::shared_ptr<mappooltest::PoolPhone> device;
    PCDeviceSyncDatabasePtr database;
    PCSyncDevicePtr phone;
    std::shared_ptr<PCGalleryListViewController> page;
};

TEST_F(GalleryListMapStatusTest, setsCombineTheirMembersStatesAndPlainItemsReadTheirOwn)
{
    enum Kind { Plain, Burst, Highlight };
    struct Case
    {
        const char* name;
        Kind kind;
        QStringList ids;
        int withPhone;
        int withoutPhone;
    };
    const std::vector<Case> cases = {
        {"a burst all on the phone", Burst, {on1, on2}, 1, -1},
        {"a burst with one member off the phone", Burst, {on1, off}, 0, -1},
        {"on, unknown", Burst, {on1, none}, -2, -2},
        {"unknown, off", Burst, {none, off}, 0, -1},
        {"off, unknown", Burst, {off, none}, -2, -2},
        {"a highlight set off, on", Highlight, {off, on1}, 0, -1},
        {"a highlight set all on", Highlight, {on2, on1}, 1, -1},
        {"a plain item on the phone", Plain, {on1}, 1, -1},
        {"a plain item off it", Plain, {off}, 0, -1},
    };
    PCGalleryContentList shown;
    for (const Case& c : cases) {
        if (c.kind == Plain) {
            shown.append(item(c.ids.first()));
            continue;
        }
        auto set = item(QStringLiteral("set-") + QString::number(shown.size()));
        PCGalleryContentList members;
        for (const QString& id : c.ids)
            members.append(item(id));
        if (c.kind == Burst)
            set->setBurstFiles(members);
        else
            set->setQuovaFiles(members);
        shown.append(set);
    }
    PCGroupViewItem* row = page->groupViewItemAt(0);
    row->setContents(shown);
    settle();

    for (const bool withPhone : {true, false}) {
        SCOPED_TRACE(withPhone ? "with the phone" : "without a usable phone");
        if (!withPhone)
            phone->setDeviceStorage(QString());
        page->updateWholeMapStatus();
        settle();
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(shown.at(qsizetype(i))->galleryMapStatus(), withPhone ? c.withPhone : c.withoutPhone);
            const auto& members = c.kind == Burst ? shown.at(qsizetype(i))->burstFiles()
                                                  : shown.at(qsizetype(i))->quovaFiles();
            if (c.kind != Plain && withPhone) {
                EXPECT_EQ(members->first()->galleryMapStatus(),
                          PCMapPool::sharedPCMapPool()->fetchGalleryMapStatus(c.ids.first()))
                    << "a member keeps the state read";
            }
        }
        // The shown items carry the states their indicators draw.
        ASSERT_TRUE(page->groupViewItemAt(0));
        EXPECT_EQ(page->groupViewItemAt(0)->arrangedObjects(), shown) << "the row keeps its items";
    }

    // Only the items on the phone's side of the rule are offered for removal.
    phone->setDeviceStorage(QStringLiteral("internalStorage"));
    page->updateWholeMapStatus();
    row = page->groupViewItemAt(0);
    ASSERT_TRUE(row);
    DCCollectionView* strip = row->contentsCollectionView();
    auto* stripDelegate = strip->collectionDelegate();
    strip->setCollectionDelegate(nullptr);
    row->setSelectionIndexes({0, 1, 2});
    strip->setCollectionDelegate(stripDelegate);
    EXPECT_EQ(page->getRemoveListItems().value(), PCGalleryContentList{shown.at(0)});
    EXPECT_EQ(page->getAddListItems().value(), PCGalleryContentList{shown.at(1)});
}

TEST_F(GalleryListMapStatusTest, anEventRowReadsItsItemsWithinItsOwnEvent)
{
    TemporaryEventStore events;
    const auto record = [](const QString& id, qint64 seconds) {
        PCMediaFields fields;
        fields.mediaID = id;
        fields.mediaClass = kPhotoClass;
        fields.mediaType = 2;
        fields.mediaDate = QDateTime::fromSecsSinceEpoch(1'600'000'000 + seconds, Qt::UTC);
        return PCMediaFile::initByFields(fields);
    };
    ASSERT_TRUE(events.addEvent(QStringLiteral("event-trip"), {record(on1, 1), record(off, 3)},
                                QStringLiteral("Trip day")));
    page->reloadGroupList(PCGroupContent::TypeGalleryEvent);
    settle();
    ASSERT_EQ(page->rowCount(), 1);
    PCGroupViewItem* row = page->groupViewItemAt(0);
    ASSERT_TRUE(row);
    ASSERT_EQ(row->representedObject()->groupUUID(), QStringLiteral("event-trip"));
    const PCGalleryContentList items = row->arrangedObjects();
    ASSERT_EQ(items.size(), 2);

    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        QHash<QString, int> states;
    };
    const auto eventPool = OBLEventMapPool::sharedOBLEventMapPool();
    const std::vector<Case> cases = {
        {"the event pool off: no state, whatever the state pool says",
         [&] { eventPool->clear(); }, {{on1, -2}, {off, -2}}},
        {"the event pool on: items without a state of their own in the event take the state pool's",
         [&] { eventPool->updateAllEventsMapStatus(phone); }, {{on1, 1}, {off, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        page->updateWholeMapStatus();
        settle();
        for (const PCGalleryContentPtr& content : items)
            EXPECT_EQ(content->galleryMapStatus(), c.states.value(content->gallaryID(), 99))
                << qPrintable(content->gallaryID());
    }
    eventPool->clear();
    page.reset();
    OBLEventManager::sharedOBLEventManager()->close();
}

} // namespace
