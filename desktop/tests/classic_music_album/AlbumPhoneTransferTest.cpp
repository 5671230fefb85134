// The album page's phone indicators on a real library and a folder phone:
// album A holds a (on the phone), b and d (not). A tile's indicator while a
// backup leads the task queue shows "Unable_send_to_phone" and sends
// nothing; while a send runs, the album's songs queue behind it and reach
// the phone. A row's indicator sends its song alone unless the row is among
// the selected ones: then those of them the phone lacks.
#include "../classic_music_items/MusicItemsTestSupport.h"
#include "../mappool/MapPoolTestSupport.h"

#include "AlbumLibraryCollections.h"
#include "MusicAlbumTestSupport.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "PCMediaOperation.h"
#include "PCMusicAlbumItem.h"
#include "PCMusicListViewItem.h"
#include "QVThumbnailCache.h"

#include <QDirIterator>

#include <chrono>
#include <thread>

using namespace mappooltest;

namespace {

class classicMusicAlbumPhone : public MapPoolTest
{
protected:
    void SetUp() override
    {
        MapPoolTest::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        setImageNamedSource(musicitemstest::paintedPicture);
        ASSERT_TRUE(database->insertDeviceSyncTable(*phone));
        phone->updateDeviceStorage();
        clearAlbumLibraryCollections();
        // Album A: a (on the phone), b and d (not); c's file is gone.
        addRecord(QStringLiteral("song-d"), kSong, writeFile(musicFolder, QStringLiteral("d.mp3"), 150),
                  QStringLiteral("Artist1"));
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        int track = 1;
        for (const char* id : {"song-a", "song-b", "song-d"})
            store->updateMediaFileWithMediaID(QString::fromLatin1(id), {{QStringLiteral("mediaAlbum"), QStringLiteral("A")},
                                                                         {QStringLiteral("mediaTrackNumber"), track++}});
        ASSERT_TRUE(store->save(nullptr, nullptr));
        pool()->updateAllMediasMapStatus();
        NotificationLog::settle();
        // A send notices the library's song whose file is gone; it stays.
        presenter->answer(musicitemstest::text("IDS_Unexist_File"), 0);

        page = OBLViewController::make<PCMusicAlbumViewController>();
        page->view()->resize(620, 400);
        page->view()->show();
        musicalbumtest::activateAndLoad(*page);
        for (int k = 0; k < page->albums().size(); ++k) {
            if (page->albums().at(k)->groupName() == QLatin1String("A"))
                albumA = k;
        }
        ASSERT_GE(albumA, 0);
    }
    void TearDown() override
    {
        EXPECT_TRUE(drain());
        page.reset();
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        clearAlbumLibraryCollections();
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
    int copiesOnPhone(const QString& fileName) const
    {
        int found = 0;
        QDirIterator it(phoneFolder, {fileName}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++found;
        }
        return found;
    }
    int rowOf(const QString& id) const
    {
        for (int i = 0; i < page->rows().size(); ++i) {
            if (page->rows().at(i)->musicUUID() == id)
                return i;
        }
        return -1;
    }

    std::shared_ptr<PCMusicAlbumViewController> page;
    int albumA = -1;
};

const QString kSongB = QStringLiteral("Don't Stop.mp3");
const QString kSongD = QStringLiteral("d.mp3");

TEST_F(classicMusicAlbumPhone, theTileIndicatorRefusesDuringABackupAndQueuesBehindASend)
{
    // The album's state is its whole run's: a is on the phone, b and d not.
    ASSERT_EQ(page->albums().at(albumA)->groupContensCount(), 3);
    EXPECT_EQ(page->albums().at(albumA)->groupMapStatus(), PCGroupContent::MapNotOnPhone);
    PCMusicAlbumItem* tile = page->tileAt(albumA);
    ASSERT_NE(tile, nullptr);

    const struct
    {
        const char* running;
        qint32 taskType;
        const char* box; // nullptr: none
        int copiesOfEach;
    } cases[] = {
        {"a backup", QVOBLTask::TaskTypeBackup, "Unable_send_to_phone", 0},
        {"a send", QVOBLTask::TaskTypeSendToPhone, nullptr, 1},
    };
    for (const auto& c : cases) {
        {
            musicitemstest::QueueHolder running(c.taskType, *presenter);
            const auto boxesBefore = presenter->requests().size();
            tile->indicatorAction();
            const auto requests = presenter->requests();
            if (c.box) {
                ASSERT_EQ(requests.size(), boxesBefore + 1) << c.running;
                EXPECT_EQ(requests.back().title, musicitemstest::text(c.box)) << c.running;
            } else {
                EXPECT_EQ(requests.size(), boxesBefore) << c.running;
            }
        }
        ASSERT_TRUE(drain()) << c.running;
        EXPECT_EQ(copiesOnPhone(kSongB), c.copiesOfEach) << c.running;
        EXPECT_EQ(copiesOnPhone(kSongD), c.copiesOfEach) << c.running;
        EXPECT_EQ(copiesOnPhone(QStringLiteral("a.mp3")), 1) << c.running; // already there, never twice
    }
}

TEST_F(classicMusicAlbumPhone, aRowIndicatorSendsItsSongOrTheSelectedSongsThePhoneLacks)
{
    const int rowA = rowOf(QStringLiteral("song-a"));
    const int rowB = rowOf(QStringLiteral("song-b"));
    const int rowD = rowOf(QStringLiteral("song-d"));
    ASSERT_GE(rowA, 0);
    ASSERT_GE(rowB, 0);
    ASSERT_GE(rowD, 0);

    // b not selected: b alone, though d is selected.
    page->setSelectionIndexes({rowD});
    ASSERT_NE(page->rowItemAt(rowB), nullptr);
    page->listViewItemAddToDevice(page->rowItemAt(rowB));
    ASSERT_TRUE(drain());
    EXPECT_EQ(copiesOnPhone(kSongB), 1);
    EXPECT_EQ(copiesOnPhone(kSongD), 0);

    // All three selected, d's indicator: of the three only d is still missing.
    page->updateWholeMapStatus();
    page->setSelectionIndexes({rowA, rowB, rowD});
    page->listViewItemAddToDevice(page->rowItemAt(rowD));
    ASSERT_TRUE(drain());
    EXPECT_EQ(copiesOnPhone(kSongD), 1);
    EXPECT_EQ(copiesOnPhone(kSongB), 1);
    EXPECT_EQ(copiesOnPhone(QStringLiteral("a.mp3")), 1);

    // The pool's change reaches the page: the rows and A's tile show it.
    page->updateWholeMapStatus();
    for (const int row : {rowA, rowB, rowD})
        EXPECT_EQ(page->rows().at(row)->musicMapStatus(), 1) << row;
    EXPECT_EQ(page->albums().at(albumA)->groupMapStatus(), PCGroupContent::MapOnPhone);
    EXPECT_EQ(page->selectionIndexes(), (QList<int>{rowA, rowB, rowD}));
}

} // namespace
