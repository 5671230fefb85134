#include "PhoneRootFixture.h"
#include "PlayList.h"
#include "PlaylistAccessorMediaStore.h"
#include "PlaylistSync.h"

#include <zuza/core/Context.h>
#include <zuza/storage/File.h>
#include <zuza/storage/StorageManager.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using com_pavex_ruv::PlayList;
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

TEST_F(PlaylistPassesTest, UpdateFilesWaitsForEveryVolume)
{
    ASSERT_TRUE(zuza::storage::StorageManager::writeVolumesFile(
        "/storage/emulated/0 mounted primary internal Phone\n/storage/sdcard1 unmounted secondary removable SD\n"));
    EXPECT_FALSE(sync->updateFiles());
    EXPECT_FALSE(phoneFileExists(kPrimary));
}
