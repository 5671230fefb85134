// The photo page and the phone, on the state pool's library and folder
// phone: photo-1 is on the phone, photo-2 not, and a burst of two shots not.
// The toolbar's indicator sends or takes off the shown item (a burst with
// every shot), a strip item's hover buttons do so for their item and select
// it, and the toolbar's send follows the phone's state.
#include "../mappool/MapPoolTestSupport.h"

#include "../classic_gallery_menus/LibraryCollections.h"
#include "EventMakingStop.h"
#include "HubrixNotifications.h"
#include "NSImage_Utility.h"
#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLLocalization.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "OBLUserDefaults.h"
#include "PCContentViewItemPreview.h"
#include "PCGalleryPhotoController.h"
#include "PCMediaOperation.h"
#include "PCMediaSelectionCenter.h"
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

PCGalleryContentPtr galleryItem(const PCMediaFilePtr& record)
{
    auto item = std::make_shared<PCGalleryContent>();
    item->setGallaryID(record->mediaID().value_or(QString()));
    item->setGalleryType(1);
    item->setGalleryPath(record->mediaPath().value_or(QString()));
    item->setGalleryName(QFileInfo(item->galleryPath()).fileName());
    return item;
}

} // namespace

class classicPhotoPagePhone : public MapPoolTest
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
        const QString burstFolder = photoFolder + QStringLiteral("/burst");
        const PCMediaFilePtr shot1 =
            addRecord(QStringLiteral("shot-1"), kPhoto, writeFile(burstFolder, QStringLiteral("IMAG0001_BURST001.jpg"), 600));
        const PCMediaFilePtr shot2 = addRecord(QStringLiteral("shot-2"), kPhoto,
                                               writeFile(burstFolder, QStringLiteral("IMAG0001_BURST002_COVER.jpg"), 700));
        clearLibraryCollections();
        pool()->updateAllMediasMapStatus();
        NotificationLog::settle();
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
        OBLUserDefaults::removeObject(QStringLiteral("kConflictMessageBody"));

        one = galleryItem(photo1);
        two = galleryItem(photo2);
        const PCGalleryContentList shots{galleryItem(shot1), galleryItem(shot2)};
        shots.last()->setIsCover(true);
        burst = galleryItem(shot2);
        burst->setBurstFiles(shots);
        burst->setBurstCoverIndex(1);
        page = OBLViewController::make<PCGalleryPhotoController>();
        page->setSuperClassName(QStringLiteral("PCGalleryAlbumViewController"));
        page->view()->resize(800, 500);
        page->loadContents({one, two, burst}, 0);
        page->activate();
        settle();
        page->updateWholeMapStatus();
        settle();
        ASSERT_EQ(one->galleryMapStatus(), 1);
        ASSERT_EQ(two->galleryMapStatus(), 0);
        ASSERT_EQ(burst->galleryMapStatus(), 0);
    }
    void TearDown() override
    {
        EXPECT_TRUE(drain());
        page.reset();
        settle();
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        clearLibraryCollections();
        setImageNamedSource({});
        stopEventMaking();
        OBLUserDefaults::removeObject(QStringLiteral("kConflictMessageBody"));
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        OBLSingleton<OBLClock>::reset();
        MapPoolTest::TearDown();
    }

    static void settle()
    {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::processEvents();
            OBLMainThread::runPending();
        }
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
    QStringList onPhone(const QString& fileName) const
    {
        QStringList found;
        QDirIterator it(phoneFolder, {fileName}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }
    void indicator(qint64 row)
    {
        page->setSelectionIndexes({row});
        settle();
        OBLNotificationCenter::defaultCenter()->post(QString::fromLatin1(PC_NOTIFICATION_GALLERY_INDICATOR_ACTION));
        ASSERT_TRUE(drain());
    }

    std::shared_ptr<PCGalleryPhotoController> page;
    PCGalleryContentPtr one, two, burst;
};

TEST_F(classicPhotoPagePhone, theIndicatorSendsOrTakesOffTheShownItemAndABurstWithEveryShot)
{
    ASSERT_EQ(onPhone(QStringLiteral("p1.jpg")).size(), 1);
    indicator(1);
    EXPECT_EQ(onPhone(QStringLiteral("p2.jpg")).size(), 1);
    EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("kConflictMessageBody")).toString(),
              text("RightMenu_SendToDevice"));

    indicator(0);
    EXPECT_TRUE(onPhone(QStringLiteral("p1.jpg")).isEmpty());
    EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("kConflictMessageBody")).toString(),
              text("Tips_For_Removefromphone"));

    indicator(2);
    EXPECT_EQ(onPhone(QStringLiteral("IMAG0001_BURST001.jpg")).size(), 1);
    EXPECT_EQ(onPhone(QStringLiteral("IMAG0001_BURST002_COVER.jpg")).size(), 1);
    // Nothing else went along.
    EXPECT_EQ(onPhone(QStringLiteral("p2.jpg")).size(), 1);
    EXPECT_TRUE(onPhone(QStringLiteral("p1.jpg")).isEmpty());
}

TEST_F(classicPhotoPagePhone, aStripItemsHoverButtonsActOnItsItemAndSelectIt)
{
    const auto preview = OBLViewController::make<PCContentViewItemPreview>();
    preview->setRepresentedObject(two);
    page->contentViewItemAddToDevice(preview.get());
    ASSERT_TRUE(drain());
    EXPECT_EQ(page->index(), 1);
    EXPECT_EQ(onPhone(QStringLiteral("p2.jpg")).size(), 1);

    preview->setRepresentedObject(one);
    page->contentViewItemRemoveFromDevice(preview.get());
    ASSERT_TRUE(drain());
    EXPECT_EQ(page->index(), 0);
    EXPECT_TRUE(onPhone(QStringLiteral("p1.jpg")).isEmpty());
}

TEST_F(classicPhotoPagePhone, thePhoneMenusSendFollowsThePhonesState)
{
    page->setSelectionIndexes({1});
    settle();
    const std::unique_ptr<QMenu> menu = page->phoneMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), phone->deviceName());

    const struct
    {
        int state;
        const char* box; // the title of the box shown, if any
    } states[] = {{0, "DeviceRemoved"}, {1, "CONNECTION"}, {2, nullptr}, {4, nullptr}};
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
    menu->actions().first()->trigger();
    ASSERT_TRUE(drain());
    EXPECT_EQ(onPhone(QStringLiteral("p2.jpg")).size(), 1);

    // No phone with a storage: no menu.
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    EXPECT_FALSE(page->phoneMenu());
}
