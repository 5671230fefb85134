// A tile's on-phone indicator on the state pool's library and folder phone:
// the first click sends only the album's photos the phone lacks (the file
// lands in the phone's folder and its localDevice row is written), the
// pool's news gives the tile its phone badge, and the second click takes
// the album's photos off the phone again.
#include "../mappool/MapPoolTestSupport.h"

#include "EventMakingStop.h"
#include "NSImage_Utility.h"
#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "PCDeviceTask.h"
#include "PCGroupTileViewController.h"
#include "LibraryCollections.h"
#include "PCMediaOperation.h"
#include "PCMediaSelectionCenter.h"
#include "QVThumbnailCache.h"
#include "VLResultSet.h"

#include <QDirIterator>
#include <QAction>
#include <QLabel>
#include <QMenu>

#include <chrono>
#include <thread>

using namespace mappooltest;

namespace {

const QColor badgeColour(200, 0, 200);

} // namespace

class classicTileIndicator : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        setImageNamedSource([](const QString& name) {
            QImage image(20, 20, QImage::Format_ARGB32);
            image.fill(name == QLatin1String("icon_onphone") ? badgeColour : QColor(Qt::gray));
            return image;
        });
        ASSERT_TRUE(database->insertDeviceSyncTable(*phone));
        phone->updateDeviceStorage();
        clearLibraryCollections();
        pool()->updateAllMediasMapStatus();
        NotificationLog::settle();
        runner = PCDeviceTask::sharedPCDeviceTask();
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();

        // One album of both photos: photo-1 is on the phone, photo-2 not.
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        ASSERT_TRUE(media->createPhotoAlbum(QStringLiteral("Trip"), QStringLiteral("A-1"), 0, photoFolder));
        media->insertPhotoAlbumIDs(QStringLiteral("photo-1"), QStringLiteral("p1"), QStringLiteral("A-1"));
        media->insertPhotoAlbumIDs(QStringLiteral("photo-2"), QStringLiteral("p2"), QStringLiteral("A-1"));
        page = OBLViewController::make<PCGroupTileViewController>();
        page->view()->show();
        page->tileArrayController()->setGroupType(PCGroupContent::TypeGalleryAlbum);
        page->reloadGroupList(PCGroupContent::TypeGalleryAlbum);
    }
    void TearDown() override
    {
        EXPECT_TRUE(drain());
        page.reset();
        PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->clearSelection();
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        clearLibraryCollections();
        setImageNamedSource({});
        stopEventMaking();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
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

    // The phone's files of that name, below its folder.
    QStringList onPhone(const QString& fileName) const
    {
        QStringList found;
        QDirIterator it(phoneFolder, {fileName}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }
    QStringList localFilePaths() const
    {
        QStringList paths;
        auto rows = database->executeQuery(QStringLiteral("SELECT localFilePath FROM localDevice ORDER BY localFilePath"));
        while (rows && rows->next())
            paths.append(rows->stringForColumn(QStringLiteral("localFilePath")));
        return paths;
    }
    PCTileViewItem* tile()
    {
        EXPECT_TRUE(until([&] { return page->tileAt(0) != nullptr; }));
        return page->tileAt(0);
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

    std::shared_ptr<PCDeviceTask> runner;
    std::shared_ptr<PCGroupTileViewController> page;
    NotificationLog pooled;
};

TEST_F(classicTileIndicator, theIndicatorSendsWhatThePhoneLacksThenTakesTheAlbumOffAgain)
{
    const QString p2 = photo2->mediaPath().value();
    ASSERT_EQ(page->tileArrayController()->arrangedObjects().size(), 1);
    const PCGroupContentPtr trip = page->tileArrayController()->arrangedObjects().first();
    ASSERT_EQ(trip->groupUUID(), QStringLiteral("A-1"));
    ASSERT_EQ(trip->groupMapStatus(), PCGroupContent::MapNotOnPhone);
    ASSERT_EQ(onPhone(QStringLiteral("p1.jpg")).size(), 1);
    const QStringList rowsBefore = localFilePaths();
    EXPECT_FALSE(rowsBefore.contains(p2));

    // The items the indicator hands on: only photo-2 is not on the phone.
    const PCMediaOperation::UserData missing = page->getUpdateArray({trip}, PCGroupContent::MapNotOnPhone);
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(std::get<std::shared_ptr<PCMediaFile>>(missing.first())->mediaID(), QStringLiteral("photo-2"));

    pooled.take();
    tile()->indicatorAction();
    ASSERT_TRUE(drain());
    EXPECT_EQ(onPhone(QStringLiteral("p2.jpg")).size(), 1);
    EXPECT_EQ(onPhone(QStringLiteral("p1.jpg")).size(), 1); // not sent twice
    EXPECT_TRUE(localFilePaths().contains(p2));
    EXPECT_EQ(localFilePaths().size(), rowsBefore.size() + 1);

    // The owner hands the pool's news on; the hovered album is selected.
    ASSERT_TRUE(until([&] { return !pooled.take().isEmpty() || pool()->fetchGalleryMapStatus("photo-2") == 1; }));
    page->updateMapStatus({});
    EXPECT_EQ(trip->groupMapStatus(), PCGroupContent::MapOnPhone);
    EXPECT_EQ(page->tileArrayController()->selectedObjects(), PCGroupContentList{trip});

    // Unselected and with the pointer gone, the tile shows its phone badge.
    page->setSelectNull();
    PCTileViewItem* shown = tile();
    shown->contentViewMouseExited(shown->contentView(), nullptr);
    ASSERT_TRUE(until([&] { return shown->phoneView()->isVisibleTo(shown->view()); }));
    const QImage shot = page->view()->grab().toImage();
    const QPoint badge = shown->view()->mapTo(page->view(), shown->phoneView()->geometry().center());
    EXPECT_EQ(QColor(shot.pixel(badge)), badgeColour);

    // The second click takes both photos off the phone.
    shown->indicatorAction();
    ASSERT_TRUE(drain());
    EXPECT_TRUE(onPhone(QStringLiteral("p2.jpg")).isEmpty());
    EXPECT_TRUE(onPhone(QStringLiteral("p1.jpg")).isEmpty());
    EXPECT_FALSE(localFilePaths().contains(p2));
}

TEST_F(classicTileIndicator, aPlaylistHandsOnAllItsSongsAnAlbumOnlyThoseNotOnThePhone)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const char* id : {"song-a", "song-b"})
        store->updateMediaFileWithMediaID(QString::fromLatin1(id), {{QStringLiteral("mediaAlbum"), QStringLiteral("Al1")}});
    store->save(nullptr, nullptr);
    auto playlist = std::make_shared<PCGroupContent>();
    playlist->setGroupType(PCGroupContent::TypePlaylist);
    playlist->setGroupUUID(playlistID);
    auto album = std::make_shared<PCGroupContent>();
    album->setGroupType(PCGroupContent::TypeMusicAlbum);
    album->setGroupName(QStringLiteral("Al1"));
    auto ids = [](const PCMediaOperation::UserData& items) {
        QStringList list;
        for (const auto& item : items)
            list.append(std::get<std::shared_ptr<PCMediaFile>>(item)->mediaID().value_or(QString()));
        list.sort();
        return list;
    };
    EXPECT_EQ(ids(page->getUpdateArray({playlist}, PCGroupContent::MapNotOnPhone)), (QStringList{"song-a", "song-b"}));
    EXPECT_EQ(ids(page->getUpdateArray({album}, PCGroupContent::MapNotOnPhone)), QStringList{"song-b"});
    EXPECT_EQ(ids(page->getUpdateArray({album}, PCGroupContent::MapOnPhone)), QStringList{"song-a"});
}

TEST_F(classicTileIndicator, thePhoneMenuSendsTheSelectedAlbumToThatPhone)
{
    phone->setDeviceName(QStringLiteral("Pool phone"));
    page->tileArrayController()->setSelectedObjects(page->tileArrayController()->arrangedObjects());
    auto menu = page->phoneMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* pool = menu->actions().first();
    EXPECT_EQ(pool->text(), QStringLiteral("Pool phone"));
    ASSERT_TRUE(pool->isEnabled());
    pool->trigger();
    ASSERT_TRUE(drain());
    EXPECT_EQ(onPhone(QStringLiteral("p2.jpg")).size(), 1);
    EXPECT_TRUE(localFilePaths().contains(photo2->mediaPath().value()));
}
