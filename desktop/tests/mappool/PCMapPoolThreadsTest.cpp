// The pool under threads (run under the thread sanitizer): full passes,
// partial updates, readers and playlist writes at once; and a partial
// update made while a full pass computes survives that pass's swap.
#include "MapPoolTestSupport.h"

#include "OBLTestGate.h"
#include "PCUpdateMedia.h"

#include <thread>
#include <vector>

using namespace mappooltest;

class desktopMapPoolThreads : public MapPoolTest
{
};

// The pass reads the phone's playlists (b not in its copy of Mum's) and
// waits there; meanwhile the phone's playlist gains b and a partial update
// stores 1. The pass's own result (0) must not replace it at the swap.
TEST_F(desktopMapPoolThreads, updateMadeDuringAFullPassSurvivesTheSwap)
{
    const QString a = QStringLiteral("/sdcard/mobile/music/a.mp3");
    const QString b = putOnPhone(songB, QStringLiteral("music"));
    ASSERT_TRUE(database->createDevicePlaylist(QStringLiteral("Mum's"), playlistID, 0, 0, 5));
    device->setPlaylists({phonePlaylist(QStringLiteral("Mum's"), {a})});
    auto gate = std::make_shared<OBLTestGate>();
    device->holdPlaylistsOnce([gate] { gate->pass(); });
    std::thread pass([] { PCMapPool::sharedPCMapPool()->updateAllMediasMapStatus(); });
    gate->waitEntered();

    device->setPlaylists({phonePlaylist(QStringLiteral("Mum's"), {a, b})});
    pool()->updatePlaylistStatusWithID(playlistID);
    pool()->updateLocalDeviceMediaPath(QStringLiteral("late"), QStringLiteral("/sdcard/late.mp3"));
    gate->open();
    pass.join();

    EXPECT_EQ(pool()->fetchPlaylistMapStatus(playlistID), 1);
    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("song-b")), 1);
    EXPECT_EQ(pool()->fetchLocalDeviceMediaPath(QStringLiteral("late")), QStringLiteral("/sdcard/late.mp3"));
    // The next pass starts from the sync database and the phone again.
    pool()->updateAllMediasMapStatus();
    EXPECT_EQ(pool()->fetchPlaylistMapStatus(playlistID), 1);
    EXPECT_TRUE(pool()->fetchLocalDeviceMediaPath(QStringLiteral("late")).isNull());
}

TEST_F(desktopMapPoolThreads, passesUpdatesReadersAndPlaylistWritesRunTogether)
{
    ASSERT_TRUE(database->createDevicePlaylist(QStringLiteral("Mum's"), playlistID, 0, 0, 5));
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    threads.emplace_back([] {
        for (int i = 0; i < 4; ++i)
            PCMapPool::sharedPCMapPool()->updateAllMediasMapStatus();
    });
    threads.emplace_back([this] {
        for (int i = 0; i < 10; ++i) {
            pool()->updateMediasMapStatus(QList<PCMapItem>{songA, songB, photo1}, true);
            pool()->updateMediasMapStatus({std::make_shared<PCUpdateMedia>(QStringLiteral("photo-2"), 3)}, {}, {});
        }
    });
    threads.emplace_back([this] {
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        for (int i = 0; i < 10; ++i) {
            media->updatePlaylistModifyDate(playlistID, false);
            database->updatePlaylistModifyDate(playlistID);
        }
    });
    threads.emplace_back([this, &stop] {
        while (!stop.load()) {
            pool()->fetchMusicMapStatus(QStringLiteral("song-a"));
            pool()->fetchGalleryMapStatus(QStringLiteral("photo-1"));
            pool()->fetchPlaylistMapStatus(playlistID);
            pool()->fetchLocalDeviceMediaPath(QStringLiteral("song-a"));
            pool()->isMusicMapTableEmpty();
        }
    });
    for (std::size_t i = 0; i + 1 < threads.size(); ++i)
        threads[i].join();
    stop.store(true);
    threads.back().join();
    NotificationLog::settle();

    EXPECT_EQ(pool()->fetchMusicMapStatus(QStringLiteral("song-a")), 1);
    EXPECT_EQ(pool()->fetchGalleryMapStatus(QStringLiteral("photo-1")), 1);
    EXPECT_EQ(pool()->fetchPlaylistMapStatus(playlistID), 0);
}
