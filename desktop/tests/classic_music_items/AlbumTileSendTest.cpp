// An album tile's indicator on a real library and a folder phone, with a
// stand-in for the album page that hands the album to the media
// operations as the page does: while a backup leads the application task
// queue the click shows "Unable_send_to_phone" and nothing reaches the
// phone; otherwise the album's song the phone lacks is copied to it.
#include "../mappool/MapPoolTestSupport.h"

#include "MusicItemsTestSupport.h"

#include "NSImage_Utility.h"
#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "LibraryCollections.h"
#include "PCMediaOperation.h"
#include "PCMusicAlbumItem.h"
#include "PCMusicContent.h"
#include "QVThumbnailCache.h"

#include <QDirIterator>

#include <chrono>
#include <thread>

using namespace mappooltest;

namespace {

// What the album page does with a tile's indicator: the album and its
// run's songs to the media operations.
struct AlbumPageStandIn : PCMusicAlbumItemDeleagte
{
    PCMediaOperation::UserData songs;
    int handedOn = 0;
    void albumViewItemAddToDevice(PCMusicAlbumItem* item) override
    {
        ++handedOn;
        PCMediaOperation::sharedPCMediaOperation()->sendMediaGroupToDevice(
            PCMediaOperation::OlderGroups{item->representedObject()}, QString(), songs);
    }
    void albumViewItemRemoveFromDevice(PCMusicAlbumItem* item) override
    {
        ++handedOn;
        PCMediaOperation::sharedPCMediaOperation()->removeMediaGroupFromDevice(
            PCMediaOperation::OlderGroups{item->representedObject()}, QString(), songs);
    }
};

class classicAlbumTileSend : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        setImageNamedSource(musicitemstest::paintedPicture);
        ASSERT_TRUE(database->insertDeviceSyncTable(*phone));
        phone->updateDeviceStorage();
        clearLibraryCollections();
        pool()->updateAllMediasMapStatus();
        NotificationLog::settle();
        // The send notices the library's song whose file is gone; it stays.
        presenter->answer(musicitemstest::text("IDS_Unexist_File"), 0);

        // Album "A" of songs a (on the phone) and b (not).
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        for (const char* id : {"song-a", "song-b"})
            store->updateMediaFileWithMediaID(QString::fromLatin1(id), {{QStringLiteral("mediaAlbum"), QStringLiteral("A")}});
        ASSERT_TRUE(store->save(nullptr, nullptr));
        album = std::make_shared<PCGroupContent>();
        album->setGroupType(PCGroupContent::TypeMusicAlbum);
        album->setGroupName(QStringLiteral("A"));
        album->setGroupMapStatus(PCGroupContent::MapNotOnPhone);
        for (const char* id : {"song-a", "song-b"}) {
            auto song = std::make_shared<PCMusicContent>();
            song->setMusicUUID(QString::fromLatin1(id));
            page.songs.append(song);
        }
        tile = OBLViewController::make<PCMusicAlbumItem>();
        tile->setAlbumItemDelegate(&page);
        tile->setRepresentedObject(album);
        tile->view();
    }
    void TearDown() override
    {
        EXPECT_TRUE(drain());
        tile.reset();
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        clearLibraryCollections();
        setImageNamedSource({});
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        MapPoolTest::TearDown();
    }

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

    AlbumPageStandIn page;
    PCGroupContentPtr album;
    std::shared_ptr<PCMusicAlbumItem> tile;
};

} // namespace

TEST_F(classicAlbumTileSend, aBackupRefusesTheSendOtherwiseTheAlbumReachesThePhone)
{
    const QString songB = QStringLiteral("Don't Stop.mp3");
    ASSERT_TRUE(onPhone(songB).isEmpty());
    {
        musicitemstest::QueueHolder backup(QVOBLTask::TaskTypeBackup, *presenter);
        const auto boxesBefore = presenter->requests().size();
        tile->indicatorAction();
        const auto requests = presenter->requests();
        ASSERT_EQ(requests.size(), boxesBefore + 1);
        EXPECT_EQ(requests.back().title, musicitemstest::text("Unable_send_to_phone"));
        EXPECT_EQ(page.handedOn, 0);
    }
    ASSERT_TRUE(drain());
    EXPECT_TRUE(onPhone(songB).isEmpty());

    tile->indicatorAction();
    EXPECT_EQ(page.handedOn, 1);
    ASSERT_TRUE(drain());
    EXPECT_EQ(onPhone(songB).size(), 1);
    EXPECT_EQ(onPhone(QStringLiteral("a.mp3")).size(), 1); // already there, not sent twice
}
