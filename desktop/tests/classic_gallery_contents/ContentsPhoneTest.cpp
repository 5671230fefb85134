// The contents page and the phone, on the state pool's library and folder
// phone: photo-1 is on the phone, photo-2 not. The hover buttons send or
// take off the selection that needs it, or the pressed item alone; the
// files land in (or leave) the phone's folder, and the pool's news selects
// the pressed item. The send from the menu and the toolbar follows the
// phone's state.
#include "../mappool/MapPoolTestSupport.h"

#include "../classic_gallery_menus/LibraryCollections.h"
#include "EventMakingStop.h"
#include "NSImage_Utility.h"
#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLLocalization.h"
#include "OBLSingleton.h"
#include "OBLEventManager.h"
#include "OBLManualEvent.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "PCContentsViewController.h"
#include "PCMediaOperation.h"
#include "PCMediaSelectionCenter.h"
#include "PCNavigationCenter.h"
#include "QVThumbnailCache.h"

#include <QAction>
#include <QDirIterator>
#include <QMenu>

#include <chrono>
#include <thread>

using namespace mappooltest;

namespace {

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key));
}

} // namespace

class classicContentsPhone : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        setImageNamedSource([](const QString&) {
            QImage image(20, 20, QImage::Format_ARGB32);
            image.fill(Qt::gray);
            return image;
        });
        ASSERT_TRUE(database->insertDeviceSyncTable(*phone));
        phone->updateDeviceStorage();
        clearLibraryCollections();
        pool()->updateAllMediasMapStatus();
        NotificationLog::settle();
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();

        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        ASSERT_TRUE(media->createPhotoAlbum(QStringLiteral("Trip"), QStringLiteral("A-1"), 0, photoFolder));
        media->insertPhotoAlbumIDs(QStringLiteral("photo-1"), QStringLiteral("p1"), QStringLiteral("A-1"));
        media->insertPhotoAlbumIDs(QStringLiteral("photo-2"), QStringLiteral("p2"), QStringLiteral("A-1"));
        auto group = std::make_shared<PCGroupContent>();
        group->setGroupType(PCGroupContent::TypeGalleryAlbum);
        group->setGroupUUID(QStringLiteral("A-1"));
        group->setGroupName(QStringLiteral("Trip"));
        page = OBLViewController::make<PCContentsViewController>();
        page->setGroupContent(group);
        page->view()->show();
        page->activate();
        ASSERT_TRUE(until([&] { return !page->contentsArrayController()->isLoading(); }));
        page->contentsArrayController()->refreshGalleryMapStatus();
        ASSERT_EQ(page->contentsArray().size(), 2);
        one = page->contentsArray().at(0);
        two = page->contentsArray().at(1);
        ASSERT_EQ(one->gallaryID(), QStringLiteral("photo-1"));
        ASSERT_EQ(one->galleryMapStatus(), 1);
        ASSERT_EQ(two->galleryMapStatus(), 0);
    }
    void TearDown() override
    {
        EXPECT_TRUE(drain());
        page.reset();
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
        PCNavigationCenter::sharedPCNavigationCenter()->removeAllActions();
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        clearLibraryCollections();
        setImageNamedSource({});
        stopEventMaking();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        OBLSingleton<OBLClock>::reset();
        MapPoolTest::TearDown();
    }

    // Until the application task queue is empty and the main thread has
    // run what the tasks handed it.
    static bool drain()
    {
        const auto queue = OBLTaskQueue::sharedOBLTaskQueue();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // A send is queued once the phone's storage figures it waits for arrive.
        while (queue->operationCount() != 0 || PCMediaOperation::sharedPCMediaOperation()->dropsDeciding() != 0) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            OBLMainThread::runPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        NotificationLog::settle();
        return true;
    }
    static bool until(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            OBLMainThread::runPending();
        }
        return done();
    }
    QStringList onPhone(const QString& fileName) const
    {
        QStringList found;
        QDirIterator it(phoneFolder, {fileName}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }
    PCContentViewItem* item(int index)
    {
        EXPECT_TRUE(until([&] { return page->itemAt(index) != nullptr; }));
        return page->itemAt(index);
    }
    void select(const std::set<qint64>& rows) { page->contentsArrayController()->setSelectionIndexes(rows); }
    // The pool's news, as the window hands it on.
    void mapStatusChanged()
    {
        ASSERT_TRUE(until([&] { return pool()->fetchGalleryMapStatus(QStringLiteral("photo-2")) == 1
                                       || pool()->fetchGalleryMapStatus(QStringLiteral("photo-1")) == 0; }));
        page->updateMapStatus(QVariantMap{{QStringLiteral("updateArray"), QVariantList{QStringLiteral("photo-2")}}});
    }

    std::shared_ptr<PCContentsViewController> page;
    PCGalleryContentPtr one, two;
};

TEST_F(classicContentsPhone, theHoverSendTakesThePressedItemAloneWhenItIsNotSelectedAndThePoolSelectsIt)
{
    ASSERT_EQ(onPhone(QStringLiteral("p1.jpg")).size(), 1);
    ASSERT_TRUE(onPhone(QStringLiteral("p2.jpg")).isEmpty());
    // photo-1 is selected (on the phone already); photo-2 is pressed.
    select({0});
    page->contentViewItemAddToDevice(item(1));
    ASSERT_TRUE(drain());
    EXPECT_EQ(onPhone(QStringLiteral("p2.jpg")).size(), 1);
    EXPECT_EQ(onPhone(QStringLiteral("p1.jpg")).size(), 1); // not sent twice
    mapStatusChanged();
    EXPECT_EQ(two->galleryMapStatus(), 1);
    EXPECT_EQ(page->contentsArrayController()->selectionIndexes(), (std::set<qint64>{1}));
    EXPECT_FALSE(page->hoverGalleryContent());
}

TEST_F(classicContentsPhone, theHoverRemoveOfAnItemNotOnThePhoneLeavesTheSelectedOnesThere)
{
    // Both selected; photo-2, not on the phone, is pressed: it alone is
    // asked for, and photo-1 stays on the phone.
    select({0, 1});
    page->contentViewItemRemoveFromDevice(item(1));
    ASSERT_TRUE(drain());
    EXPECT_EQ(onPhone(QStringLiteral("p1.jpg")).size(), 1);

    // photo-1 pressed while selected: the selected ones on the phone go.
    page->contentViewItemRemoveFromDevice(item(0));
    ASSERT_TRUE(drain());
    EXPECT_TRUE(onPhone(QStringLiteral("p1.jpg")).isEmpty());
    mapStatusChanged();
    EXPECT_EQ(one->galleryMapStatus(), 0);
    // The pressed item was among the selected: the selection stays.
    EXPECT_EQ(page->contentsArrayController()->selectionIndexes(), (std::set<qint64>{0, 1}));
}

TEST_F(classicContentsPhone, theSendListLeavesOutWhatIsOnThePhoneAndThePhoneStateDecides)
{
    EXPECT_FALSE(page->selectMedia()); // nothing selected
    select({0, 1});
    const std::optional<QVariantList> media = page->selectMedia();
    ASSERT_TRUE(media);
    ASSERT_EQ(media->size(), 1);
    EXPECT_EQ(media->first().toMap().value(QStringLiteral("PC_Media_ID")).toString(), QStringLiteral("photo-2"));
    EXPECT_TRUE(page->graySendToPhone());

    const struct
    {
        int state;
        const char* box; // the title of the box shown, if any
    } states[] = {{0, "DeviceRemoved"}, {1, "CONNECTION"}, {2, nullptr}, {4, nullptr}, {5, nullptr}};
    for (const auto& s : states) {
        const size_t asked = presenter->requests().size();
        if (s.box)
            presenter->answer(text("DEVICE_CONNECTING_WARN"), 1);
        phone->setDeviceState(s.state);
        page->sendToActiveDevice();
        ASSERT_TRUE(drain());
        EXPECT_EQ(presenter->requests().size(), asked + (s.box ? 1 : 0)) << s.state;
        if (s.box) {
            EXPECT_EQ(presenter->requests().back().title, text(s.box)) << s.state;
        }
        EXPECT_TRUE(onPhone(QStringLiteral("p2.jpg")).isEmpty()) << s.state;
    }

    // Mounted: sent, from the phone menu as well as the toolbar's send.
    phone->setDeviceState(3);
    const auto menu = page->phoneMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    ASSERT_TRUE(menu->actions().first()->isEnabled());
    menu->actions().first()->trigger();
    ASSERT_TRUE(drain());
    EXPECT_EQ(onPhone(QStringLiteral("p2.jpg")).size(), 1);
}

TEST_F(classicContentsPhone, anEventsHoverSendTellsOfTheCopyFirstAndStillSends)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    store->updateMediaFileWithMediaID(QStringLiteral("photo-2"),
                                      {{QStringLiteral("mediaOriginalDate"), QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC)}});
    store->save(nullptr, nullptr);
    const auto record = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                               VLPredicate::equal(QStringLiteral("mediaID"), QStringLiteral("photo-2")));
    ASSERT_EQ(record.size(), 1);
    const auto trip = OBLEventManager::sharedOBLEventManager()->createNewManualEventWithName(QStringLiteral("Trip"), record);
    ASSERT_TRUE(trip);
    auto group = std::make_shared<PCGroupContent>();
    group->setGroupType(PCGroupContent::TypeGalleryEvent);
    group->setGroupUUID(trip->uuid());
    group->setGroupName(QStringLiteral("Trip"));
    page = OBLViewController::make<PCContentsViewController>();
    page->setGroupContent(group);
    page->view()->show();
    page->activate();
    ASSERT_EQ(page->contentsArray().size(), 1);

    OBLUserDefaults::removeObject(QStringLiteral("Event_SENDTOPHONE"));
    presenter->answer(text("Gallery_Event_Copy_Body"), 1);
    page->contentViewItemAddToDevice(item(0));
    ASSERT_TRUE(drain());
    ASSERT_FALSE(presenter->requests().empty());
    EXPECT_EQ(presenter->requests().front().title, text("Gallery_Event_Copy"));
    EXPECT_EQ(onPhone(QStringLiteral("p2.jpg")).size(), 1);
    OBLEventManager::sharedOBLEventManager()->close();
}

// The box says the event goes to the phone as an album of its photos: the
// hover send of one photo, none selected, sends every photo of the event
// not on the phone yet, and what is there already stays as it is.
TEST_F(classicContentsPhone, anEventsHoverSendOfOnePhotoSendsEveryPhotoOfTheEventNotOnThePhone)
{
    addRecord(QStringLiteral("photo-3"), kPhoto, writeFile(photoFolder, QStringLiteral("p3.jpg"), 600));
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    QList<PCMediaFilePtr> records;
    qint64 taken = 1'600'000'000;
    for (const char* id : {"photo-1", "photo-2", "photo-3"}) {
        store->updateMediaFileWithMediaID(QString::fromLatin1(id),
                                          {{QStringLiteral("mediaOriginalDate"), QDateTime::fromSecsSinceEpoch(taken++, Qt::UTC)}});
    }
    store->save(nullptr, nullptr);
    for (const char* id : {"photo-1", "photo-2", "photo-3"})
        records.append(record(QString::fromLatin1(id)));
    pool()->updateAllMediasMapStatus();
    NotificationLog::settle();
    const auto trip = OBLEventManager::sharedOBLEventManager()->createNewManualEventWithName(QStringLiteral("Trip"), records);
    ASSERT_TRUE(trip);
    auto group = std::make_shared<PCGroupContent>();
    group->setGroupType(PCGroupContent::TypeGalleryEvent);
    group->setGroupUUID(trip->uuid());
    group->setGroupName(QStringLiteral("Trip"));
    page->deactivate();
    page = OBLViewController::make<PCContentsViewController>();
    page->setGroupContent(group);
    page->view()->show();
    page->activate();
    ASSERT_TRUE(until([&] { return !page->contentsArrayController()->isLoading(); }));
    page->contentsArrayController()->refreshGalleryMapStatus();
    const PCGalleryContentList shown = page->contentsArray();
    ASSERT_EQ(shown.size(), 3);
    int second = -1;
    for (int i = 0; i < shown.size(); ++i)
        if (shown.at(i)->gallaryID() == QStringLiteral("photo-2"))
            second = i;
    ASSERT_GE(second, 0);
    const QStringList p1Before = onPhone(QStringLiteral("p1.jpg"));

    OBLUserDefaults::setObject(QStringLiteral("Event_SENDTOPHONE"), 1);
    page->contentViewItemAddToDevice(item(second));
    ASSERT_TRUE(drain());
    EXPECT_EQ(onPhone(QStringLiteral("p2.jpg")).size(), 1);
    EXPECT_EQ(onPhone(QStringLiteral("p3.jpg")).size(), 1);
    EXPECT_EQ(onPhone(QStringLiteral("p1.jpg")), p1Before);
    OBLUserDefaults::removeObject(QStringLiteral("Event_SENDTOPHONE"));
    OBLEventManager::sharedOBLEventManager()->close();
}

TEST_F(classicContentsPhone, theHoverSendOfASelectedBurstSendsEverySelectedItemNotOnThePhoneWithTheShots)
{
    const QString burstFolder = photoFolder + QStringLiteral("/burst");
    addRecord(QStringLiteral("shot-1"), kPhoto, writeFile(burstFolder, QStringLiteral("IMAG0001_BURST001.jpg"), 600));
    addRecord(QStringLiteral("shot-2"), kPhoto,
              writeFile(burstFolder, QStringLiteral("IMAG0001_BURST002_COVER.jpg"), 700));
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    for (const char* id : {"shot-1", "shot-2"})
        media->insertPhotoAlbumIDs(QString::fromLatin1(id), QString::fromLatin1(id), QStringLiteral("A-1"));
    clearLibraryCollections();
    pool()->updateAllMediasMapStatus();
    NotificationLog::settle();
    page->deactivate();
    page->setContentType(1);
    page->activate();
    page->contentsArrayController()->refreshGalleryMapStatus();
    const PCGalleryContentList shown = page->contentsArray();
    ASSERT_EQ(shown.size(), 3);
    int burst = -1;
    for (int i = 0; i < shown.size(); ++i)
        if (shown.at(i)->burstFiles())
            burst = i;
    ASSERT_GE(burst, 0);
    ASSERT_EQ(shown.at(burst)->burstFiles()->size(), 2);
    EXPECT_EQ(shown.at(burst)->galleryMapStatus(), 0);

    // Everything selected: photo-1 is on the phone and stays out.
    select({0, 1, 2});
    page->contentViewItemAddToDevice(item(burst));
    ASSERT_TRUE(drain());
    EXPECT_EQ(onPhone(QStringLiteral("IMAG0001_BURST001.jpg")).size(), 1);
    EXPECT_EQ(onPhone(QStringLiteral("IMAG0001_BURST002_COVER.jpg")).size(), 1);
    EXPECT_EQ(onPhone(QStringLiteral("p2.jpg")).size(), 1);
    EXPECT_EQ(onPhone(QStringLiteral("p1.jpg")).size(), 1);
}
