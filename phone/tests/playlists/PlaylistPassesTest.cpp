#include "LogCapture.h"
#include "PhoneRootFixture.h"
#include "PlayList.h"
#include "PlayListAccessorM3u.h"
#include "PlaylistAccessorMediaStore.h"
#include "PlaylistSync.h"

#include <zuza/core/Context.h>
#include <zuza/storage/File.h>
#include <zuza/storage/StorageManager.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using com_pavex_ruv::PlayList;
using com_pavex_ruv::PlayListAccessorM3u;
using com_pavex_ruv::PlaylistAccessorMediaStore;
using com_pavex_ruv::PlaylistSync;

namespace {

const std::string kPrimary = "/storage/emulated/0/_pavex_sync/__playlists";
const std::string kCard = "/storage/sdcard1/_pavex_sync/__playlists";
const std::string kSong = "/storage/emulated/0/Music/a.mp3";

std::vector<std::string> playlistFilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    const std::unique_ptr<zuza::base::Array<std::unique_ptr<zuza::storage::File>>> entries(
        zuza::storage::File(folder).listFilesN());
    for (size_t i = 0; entries && i < entries->size(); ++i) {
        const std::string name = (*entries)[i]->getName().string();
        if (name.find(".u3n") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

class PlaylistPassesTest : public tervane_test::PhoneRootTest {
protected:
    void SetUp() override
    {
        PhoneRootTest::SetUp();
        ASSERT_TRUE(zuza::storage::StorageManager::writeVolumesFile(
            "/storage/emulated/0 mounted primary internal Phone\n/storage/sdcard1 mounted secondary removable SD\n"));
        writePhoneFile(kSong, "ID3");
        sync = std::make_unique<PlaylistSync>(context);
    }

    zuza::core::Context context;
    std::unique_ptr<PlaylistSync> sync;
};

} // namespace

TEST_F(PlaylistPassesTest, ADesktopPlaylistReachesTheMediaStoreAndEveryVolume)
{
    // Left by the desktop on the card only.
    writePhoneFile(kCard + "/(-1)_00000000_000000_[7].u3n",
                   "#EXTINF:title=Road\n\n#EXTINF:mediaid=-1\n" + kSong + "\n\n");

    EXPECT_TRUE(sync->updateMediaStore());

    PlaylistAccessorMediaStore mediaStore(context);
    const std::vector<PlayList> stored = mediaStore.readPlayLists(true);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].getName(), "Road");
    ASSERT_EQ(stored[0].getItems().size(), 1u);
    EXPECT_EQ(stored[0].getItems()[0].getPath(), kSong);

    // The file is rewritten under the new id and a real time, and mirrored.
    const std::vector<std::string> primary = playlistFilesIn(kPrimary);
    ASSERT_EQ(primary.size(), 1u);
    EXPECT_EQ(primary[0].rfind("(" + std::to_string(stored[0].getId()) + ")_", 0), 0u) << primary[0];
    EXPECT_EQ(primary[0].find("00000000_000000"), std::string::npos) << primary[0];
    EXPECT_EQ(playlistFilesIn(kCard), primary);

    // Nothing changed since: the next pass moves nothing.
    EXPECT_FALSE(sync->updateMediaStore());
}

TEST_F(PlaylistPassesTest, TheMediaStoreIsWrittenToThePlaylistFiles)
{
    PlaylistAccessorMediaStore mediaStore(context);
    PlayList mix(-1, "Mix", 0, true, "", false);
    mix.addItem(-1, kSong);
    std::vector<PlayList> lists{mix};
    mediaStore.writePlayLists(lists);
    writePhoneFile(kPrimary + "/(99)_20120304_050607_[5].u3n", "#EXTINF:title=Gone\n\n");

    EXPECT_TRUE(sync->updateFiles());

    const std::vector<std::string> primary = playlistFilesIn(kPrimary);
    ASSERT_EQ(primary.size(), 2u) << primary[0];
    EXPECT_EQ(primary[0].rfind("(" + std::to_string(lists[0].getId()) + ")_", 0), 0u) << primary[0];
    // The unclaimed file is replaced by an empty deleted marker.
    EXPECT_EQ(primary[1].rfind("(99)_", 0), 0u) << primary[1];
    EXPECT_TRUE(primary[1].size() > 9 && primary[1].compare(primary[1].size() - 9, 9, "_[5].u3nd") == 0)
        << primary[1];
    EXPECT_EQ(readPhoneFile(kPrimary + "/" + primary[1]), "");
    EXPECT_EQ(playlistFilesIn(kCard), primary);
    EXPECT_NE(readPhoneFile(kPrimary + "/" + primary[0]).find(kSong), std::string::npos);
}

TEST_F(PlaylistPassesTest, TheOtherVolumesGetThePrimaryFilesAsTheyAre)
{
    PlaylistAccessorMediaStore mediaStore(context);
    std::vector<PlayList> lists{PlayList(-1, "Mix", 0, true, "", false), PlayList(-1, "Empty", 0, true, "", false)};
    lists[0].addItem(-1, kSong);
    lists[0].addItem(-1, kSong);
    mediaStore.writePlayLists(lists);
    // Left by the desktop: its marker is made anew, not written from a playlist.
    writePhoneFile(kPrimary + "/(99)_20120304_050607_[5].u3n", "#EXTINF:title=Gone\n\n");
    writePhoneFile(kCard + "/(98)_20120304_050607_[4].u3n", "#EXTINF:title=Stale\n\n");

    EXPECT_TRUE(sync->updateFiles());

    const std::vector<std::string> primary = playlistFilesIn(kPrimary);
    ASSERT_EQ(primary.size(), 3u);
    EXPECT_EQ(playlistFilesIn(kCard), primary);
    const auto inodeOf = [](const std::string& phonePath) {
        std::string host;
        struct stat status {};
        return zuza::storage::File(phonePath).getHostPath(host) && ::stat(host.c_str(), &status) == 0
                   ? status.st_ino
                   : ino_t(0);
    };
    std::vector<ino_t> copies;
    for (const std::string& name : primary) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readPhoneFile(kCard + "/" + name), readPhoneFile(kPrimary + "/" + name));
        EXPECT_EQ(zuza::storage::File(kCard + "/" + name).lastModified(),
                  zuza::storage::File(kPrimary + "/" + name).lastModified());
        copies.push_back(inodeOf(kCard + "/" + name));
    }
    EXPECT_NE(readPhoneFile(kCard + "/" + primary[0]).find(kSong + "\n#EXTINF:mediaid="), std::string::npos);

    // Nothing changed: the copies of the two playlists stay as they are.
    sync->updateFiles();
    ASSERT_EQ(playlistFilesIn(kCard).size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(primary[i]);
        EXPECT_EQ(inodeOf(kCard + "/" + primary[i]), copies[i]);
    }
}

TEST_F(PlaylistPassesTest, UpdateFilesWaitsForEveryVolume)
{
    ASSERT_TRUE(zuza::storage::StorageManager::writeVolumesFile(
        "/storage/emulated/0 mounted primary internal Phone\n/storage/sdcard1 unmounted secondary removable SD\n"));
    EXPECT_FALSE(sync->updateFiles());
    EXPECT_FALSE(phoneFileExists(kPrimary));
}

TEST_F(PlaylistPassesTest, ThePrimaryVolumeIsKnownUnderAnyPathThatLeadsToIt)
{
    // The platform may list the primary volume under an alias or a link; the
    // passes must not take its folder for another volume's and empty it.
    const struct {
        const char* name;
        const char* volumes;
        const char* link;
    } cases[] = {
        {"alias", "/sdcard mounted primary internal Phone\n/storage/sdcard1 mounted secondary removable SD\n", ""},
        {"link", "/storage/emulated/0 mounted primary internal Phone\n/storage/self mounted secondary removable SD\n",
         "storage/self"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(zuza::storage::StorageManager::writeVolumesFile(c.volumes));
        if (*c.link != '\0')
            std::filesystem::create_directory_symlink(folder + "/storage/emulated/0", folder + "/" + c.link);
        PlaylistAccessorMediaStore mediaStore(context);
        PlayList mix(-1, std::string("Mix ") + c.name, 0, true, "", false);
        mix.addItem(-1, kSong);
        std::vector<PlayList> lists{mix};
        mediaStore.writePlayLists(lists);

        EXPECT_TRUE(sync->updateFiles());
        const size_t stored = mediaStore.readPlayLists(false).size();
        EXPECT_EQ(playlistFilesIn(kPrimary).size(), stored);
        // A desktop file in the primary folder survives the other pass too.
        writePhoneFile(kPrimary + "/(-1)_00000000_000000_[" + c.name + "].u3n",
                       "#EXTINF:title=Desk\n\n#EXTINF:mediaid=-1\n" + kSong + "\n\n");
        EXPECT_TRUE(sync->updateMediaStore());
        EXPECT_EQ(mediaStore.readPlayLists(false).size(), stored + 1);
        EXPECT_EQ(playlistFilesIn(kPrimary).size(), stored + 1);
    }
}

TEST_F(PlaylistPassesTest, AFileNameWithAnImpossibleDateIsSkipped)
{
    writePhoneFile(kCard + "/(12)_20120431_050607_[13].u3n", "#EXTINF:title=Bad\n\n");
    writePhoneFile(kPrimary + "/(14)_20121304_050607_[15].u3n", "#EXTINF:title=Bad\n\n");
    writePhoneFile(kCard + "/(-1)_00000000_000000_[7].u3n", "#EXTINF:title=Road\n\n#EXTINF:mediaid=-1\n" + kSong + "\n\n");
    LogCapture log;
    EXPECT_TRUE(sync->updateMediaStore());
    EXPECT_GE(log.countMessage(5, "Invalid day in play-list file name 20120431_050607"), 1);
    EXPECT_GE(log.countMessage(5, "Invalid month in play-list file name 20121304_050607"), 1);
    PlaylistAccessorMediaStore mediaStore(context);
    const std::vector<PlayList> stored = mediaStore.readPlayLists(false);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].getName(), "Road");
    sync->updateFiles();
    EXPECT_TRUE(phoneFileExists(kPrimary + "/(14)_20121304_050607_[15].u3n"));
    EXPECT_EQ(playlistFilesIn(kCard).size(), 2u);
}

TEST_F(PlaylistPassesTest, AnItemTheScannerDidNotAnswerInTimeIsTriedAgain)
{
    writePhoneFile(kPrimary + "/(-1)_00000000_000000_[7].u3n",
                   "#EXTINF:title=Road\n\n#EXTINF:mediaid=-1\n" + kSong + "\n\n");
    PlayListAccessorM3u files{zuza::storage::File(kPrimary)};
    {
        // A scanner far slower than the budget: it never answers in time.
        ASSERT_EQ(::setenv("ZUZA_MEDIA_SCAN_DELAY_MS", "60000", 1), 0);
        PlaylistAccessorMediaStore slowStore(context, 50);
        EXPECT_TRUE(sync->syncPlaylists(files, slowStore, PlaylistSync::SYNC_FORCE));
        ASSERT_EQ(::unsetenv("ZUZA_MEDIA_SCAN_DELAY_MS"), 0);
    }
    PlaylistAccessorMediaStore mediaStore(context);
    std::vector<PlayList> stored = mediaStore.readPlayLists(true);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].getItems().empty());
    // The file still carries the desktop's change mark and its item.
    const std::string retry = "(" + std::to_string(stored[0].getId()) + ")_00000000_000000_[7].u3n";
    EXPECT_EQ(playlistFilesIn(kPrimary), std::vector<std::string>{retry});
    EXPECT_NE(readPhoneFile(kPrimary + "/" + retry).find(kSong), std::string::npos);

    EXPECT_TRUE(sync->syncPlaylists(files, mediaStore, PlaylistSync::SYNC_FORCE));
    stored = mediaStore.readPlayLists(true);
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(stored[0].getItems().size(), 1u);
    EXPECT_EQ(stored[0].getItems()[0].getPath(), kSong);
    const std::vector<std::string> done = playlistFilesIn(kPrimary);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].find("00000000_000000"), std::string::npos) << done[0];
}

TEST_F(PlaylistPassesTest, PassesOnSeveralThreadsTakeTurns)
{
    writePhoneFile(kCard + "/(-1)_00000000_000000_[7].u3n", "#EXTINF:title=Road\n\n#EXTINF:mediaid=-1\n" + kSong + "\n\n");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 3; ++i) {
                if ((t + i) % 2 == 0)
                    sync->updateMediaStore();
                else
                    sync->updateFiles();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Which pass came first decides whether the desktop's playlist was
    // imported (a pass from the media store first rewrites the files to
    // what the store holds): either way the passes did not interleave, so
    // the store holds the playlist whole or not at all.
    PlaylistAccessorMediaStore mediaStore(context);
    const std::vector<PlayList> stored = mediaStore.readPlayLists(true);
    ASSERT_LE(stored.size(), 1u);
    if (!stored.empty()) {
        EXPECT_EQ(stored[0].getName(), "Road");
        EXPECT_EQ(stored[0].getItems().size(), 1u);
    }
    // Once more with nothing pending: the files are the media store's, and
    // both folders agree.
    sync->updateFiles();
    const std::vector<std::string> primary = playlistFilesIn(kPrimary);
    ASSERT_EQ(primary.size(), stored.size());
    if (!stored.empty()) {
        EXPECT_EQ(primary[0].rfind("(" + std::to_string(stored[0].getId()) + ")_", 0), 0u) << primary[0];
    }
    EXPECT_EQ(playlistFilesIn(kCard), primary);
    EXPECT_FALSE(sync->updateFiles());
}
