// The playlist page's on-phone statuses on the state pool's folder phone:
// the phone's copy of the playlist matched by file name and size, the
// selection and pointer codes and the busy queue's refusal.
#include "PlaylistDetailTestSupport.h"

#include "classic_music_items/MusicItemsTestSupport.h"

#include "OBLClock.h"
#include "OBLInstantClock.h"
#include "OBLSingleton.h"
#include "OBLUserDefaults.h"
#include "PCMediaOperation.h"

#include <thread>

using namespace playlistdetailtest;

namespace {

class classicPlaylistPhone : public PlaylistPageFixture<mappooltest::MapPoolTest>
{
protected:
    void SetUp() override
    {
        PlaylistPageFixture::SetUp();
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>());
        ASSERT_TRUE(database->insertDeviceSyncTable(*phone));
        phone->updateDeviceStorage();
        pool()->updateAllMediasMapStatus();
        mappooltest::NotificationLog::settle();
    }
    void TearDown() override
    {
        EXPECT_TRUE(drain());
        PlaylistPageFixture::TearDown();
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
        mappooltest::NotificationLog::settle();
        return true;
    }

    int boxes() const { return int(presenter->requests().size()); }

    // The pool learns of the songs added since the fixture's pass.
    void passPool()
    {
        pool()->updateAllMediasMapStatus();
        mappooltest::NotificationLog::settle();
    }
};

} // namespace

TEST_F(classicPlaylistPhone, thePhonesCopyHoldsASongOfTheSameFileNameAndSize)
{
    struct Case
    {
        const char* name;
        int librarySize;
        QString rowName;
        int status;
    };
    const Case cases[] = {
        {"same name in another case, same size", 4000, QStringLiteral("Gym"), 1},
        {"one byte more", 4001, QStringLiteral("Gym"), 0},
        {"the sync record holds another name", 4000, QStringLiteral("Old name"), 0},
    };
    // The phone's copy "Gym" holds a.mp3 of 4000 bytes.
    writeFile(phoneFolder + QStringLiteral("/mobile/music"), QStringLiteral("a.mp3"), 4000);
    device->setPlaylists({phonePlaylist(QStringLiteral("Gym"), {mappooltest::kMount + QStringLiteral("/mobile/music/a.mp3")})});
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        const QString songID = QStringLiteral("upper-%1").arg(number);
        const QString path =
            writeFile(musicFolder + QStringLiteral("/%1").arg(number), QStringLiteral("A.MP3"), c.librarySize);
        addRecord(songID, mappooltest::kSong, path);
        PCMapPool::clearMediaCollection(0);
        const QString id = playlist(QStringLiteral("PL-GYM-%1").arg(number), QStringLiteral("Gym"), {songID});
        ASSERT_TRUE(database->createDevicePlaylist(c.rowName, id, 0, 0, number));
        open(id, QStringLiteral("Gym"), PCGroupContent::MapNotOnPhone);
        EXPECT_EQ(statuses(), QList<int>{c.status});
    }
}

TEST_F(classicPlaylistPhone, selectionAndPointerCodesComeAndGo)
{
    const QString id = playlist(QStringLiteral("PL-C"), QStringLiteral("Codes"), songs({"K", "L"}));
    using Page = PCPlaylistDetailViewController;
    open(id, QStringLiteral("Codes"), PCGroupContent::MapOnPhone);
    ASSERT_EQ(statuses(), (QList<int>{1, 1}));
    rows()->setSelectionIndexes({0});
    EXPECT_EQ(statuses(), (QList<int>{Page::CodeOnPhoneSelected, 1}));
    EXPECT_EQ(Page::indicatorToolTip(statuses()[0]), text("Tips_For_Removefromphone"));
    rows()->setSelectionIndexes({});
    EXPECT_EQ(statuses(), (QList<int>{1, 1}));

    open(id, QStringLiteral("Codes"), PCGroupContent::MapNotOnPhone);
    ASSERT_EQ(statuses(), (QList<int>{0, 0}));
    page->tableViewMouseMove(page->playlistTableView(), 1, nullptr);
    EXPECT_EQ(statuses(), (QList<int>{0, Page::CodeNotOnPhoneHover}));
    EXPECT_EQ(Page::indicatorToolTip(statuses()[1]), text("Tips_For_Sendtophone"));
    page->tableViewMouseExit(page->playlistTableView(), 1, nullptr);
    EXPECT_EQ(statuses(), (QList<int>{0, 0}));
    EXPECT_EQ(page->oldHoverRow(), -1);
}

TEST_F(classicPlaylistPhone, aQueueLedByABackupRefusesOneLedByASendTakesTheSong)
{
    const QString id = playlist(QStringLiteral("PL-Q"), QStringLiteral("Queue"), songs({"K", "L"}));
    passPool();
    open(id, QStringLiteral("Queue"), PCGroupContent::MapNotOnPhone);
    rows()->setSelectionIndexes({0});
    {
        musicitemstest::QueueHolder backup(QVOBLTask::TaskTypeBackup, *presenter);
        const int before = boxes();
        page->tableViewMouseDown(page->playlistTableView(), 0, 1);
        ASSERT_EQ(boxes(), before + 1);
        EXPECT_EQ(presenter->requests().back().title, text("Unable_send_to_phone"));
        EXPECT_EQ(page->hoverMusicContent(), nullptr);
        EXPECT_EQ(page->mouseDownIndex(), 0);
    }
    ASSERT_TRUE(drain());
    {
        musicitemstest::QueueHolder send(QVOBLTask::TaskTypeSendToPhone, *presenter);
        const int before = boxes();
        page->tableViewMouseDown(page->playlistTableView(), 0, 1);
        EXPECT_EQ(boxes(), before);
        ASSERT_NE(page->hoverMusicContent(), nullptr);
        EXPECT_EQ(page->hoverMusicContent()->musicName(), QStringLiteral("K"));
        EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("kConflictMessageBody")).toString(), text("RightMenu_SendToDevice"));
    }
    ASSERT_TRUE(drain());
}

