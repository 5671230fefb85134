#include "LogCapture.h"
#include "PhoneRootFixture.h"
#include "PlaylistSync.h"

#include <zuza/core/Context.h>
#include <zuza/storage/File.h>
#include <zuza/storage/StorageManager.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using com_pavex_ruv::PlaylistSync;

namespace {

const std::string kPrimary = "/storage/emulated/0/_pavex_sync/__playlists";
const std::string kCard = "/storage/sdcard1/_pavex_sync/__playlists";
const std::string kUsb = "/storage/usb/_pavex_sync/__playlists";

class PlaylistFolderReplicationTest : public tervane_test::PhoneRootTest {
protected:
    void SetUp() override
    {
        PhoneRootTest::SetUp();
        ASSERT_TRUE(zuza::storage::StorageManager::writeVolumesFile(
            "/storage/emulated/0 mounted primary internal Phone\n"
            "/storage/sdcard1 mounted secondary removable SD\n"
            "/storage/usb mounted secondary removable USB\n"));
    }

    void writeAt(const std::string& path, const std::string& content, int64_t millis)
    {
        writePhoneFile(path, content);
        ASSERT_TRUE(zuza::storage::File(path).setLastModified(millis)) << path;
    }

    int64_t timeOf(const std::string& path) { return zuza::storage::File(path).lastModified(); }

    zuza::core::Context context;
    PlaylistSync sync{context};
};

} // namespace

TEST_F(PlaylistFolderReplicationTest, InitCreatesTheFoldersOfMountedVolumes)
{
    ASSERT_TRUE(zuza::storage::StorageManager::writeVolumesFile(
        "/storage/emulated/0 mounted primary internal Phone\n/storage/sdcard1 unmounted secondary removable SD\n"));
    sync.initAllVolumes();
    EXPECT_TRUE(zuza::storage::File(kPrimary).isDirectory());
    EXPECT_FALSE(phoneFileExists(kCard));
}

TEST_F(PlaylistFolderReplicationTest, GathersTheNewestFileOfEachPlaylist)
{
    // Playlist 5/7 on both other volumes: the newer one wins.
    writeAt(kCard + "/(5)_20120304_050607_[7].u3n", "card", 100000);
    writeAt(kUsb + "/(5)_20120305_050607_[7].u3n", "usb", 200000);
    // Playlist 6/8 with equal times: the earlier volume's stays chosen.
    writeAt(kCard + "/(6)_20120304_050607_[8].u3n", "card", 100000);
    writeAt(kUsb + "/(6)_20120305_050607_[8].u3n", "usb", 100000);
    // Same id, another PC id: the later candidate wins whatever the times.
    writeAt(kCard + "/(9)_20120304_050607_[10].u3n", "card", 300000);
    writeAt(kUsb + "/(9)_20120304_050607_[11].u3n", "usb", 100000);
    // Never gathered: no key, bad date, other extension.
    writeAt(kCard + "/(-1)_00000000_000000_[-2].u3n", "temporary", 100000);
    writeAt(kCard + "/(12)_20121304_050607_[13].u3n", "bad date", 100000);
    writeAt(kCard + "/notes.txt", "other", 100000);
    // The primary copy of this name is newer and stays.
    writeAt(kCard + "/(14)_20120304_050607_[15].u3n", "card", 100000);
    writeAt(kPrimary + "/(14)_20120304_050607_[15].u3n", "primary", 100000);

    LogCapture log;
    sync.copyAllNewestM3UFilesToPrimaryVolume();

    EXPECT_FALSE(phoneFileExists(kPrimary + "/(5)_20120304_050607_[7].u3n"));
    EXPECT_EQ(readPhoneFile(kPrimary + "/(5)_20120305_050607_[7].u3n"), "usb");
    EXPECT_EQ(timeOf(kPrimary + "/(5)_20120305_050607_[7].u3n"), 200000);
    EXPECT_EQ(readPhoneFile(kPrimary + "/(6)_20120304_050607_[8].u3n"), "card");
    EXPECT_FALSE(phoneFileExists(kPrimary + "/(6)_20120305_050607_[8].u3n"));
    EXPECT_FALSE(phoneFileExists(kPrimary + "/(9)_20120304_050607_[10].u3n"));
    EXPECT_EQ(readPhoneFile(kPrimary + "/(9)_20120304_050607_[11].u3n"), "usb");
    EXPECT_FALSE(phoneFileExists(kPrimary + "/(-1)_00000000_000000_[-2].u3n"));
    EXPECT_FALSE(phoneFileExists(kPrimary + "/(12)_20121304_050607_[13].u3n"));
    EXPECT_FALSE(phoneFileExists(kPrimary + "/notes.txt"));
    EXPECT_EQ(readPhoneFile(kPrimary + "/(14)_20120304_050607_[15].u3n"), "primary");
    EXPECT_EQ(log.countMessage(5, "Invalid month in play-list file name 20121304_050607"), 1);
}

TEST_F(PlaylistFolderReplicationTest, AFailedCopyLeavesTheDestinationAlone)
{
    writeAt(kCard + "/(5)_20120304_050607_[7].u3n", "card", 100000);
    // A folder in the way: the finished copy cannot be renamed onto it.
    writePhoneFile(kPrimary + "/(5)_20120304_050607_[7].u3n/keep", "x");
    ASSERT_TRUE(zuza::storage::File(kPrimary + "/(5)_20120304_050607_[7].u3n").setLastModified(50000));
    LogCapture log;
    sync.copyAllNewestM3UFilesToPrimaryVolume();
    EXPECT_EQ(log.count(5, "Failed to Copy "), 1);
    EXPECT_EQ(readPhoneFile(kPrimary + "/(5)_20120304_050607_[7].u3n/keep"), "x");
    EXPECT_FALSE(phoneFileExists(kPrimary + "/(5)_20120304_050607_[7].u3n.tmp"));
}

TEST_F(PlaylistFolderReplicationTest, DistributesThePrimaryFilesToTheOtherVolumes)
{
    writeAt(kPrimary + "/(5)_20120304_050607_[7].u3n", "primary", 100000);
    writeAt(kPrimary + "/(6)_00000000_000000_[8].u3nd", "", 150000);
    writeAt(kPrimary + "/readme.txt", "primary only", 100000);
    writeAt(kCard + "/(5)_20120304_050607_[7].u3n", "newer card", 900000);
    writeAt(kCard + "/(9)_20120304_050607_[10].u3n", "card only", 100000);
    writeAt(kCard + "/other.txt", "stays", 100000);

    sync.distributeFilesFromPrimaryToAllOtherVolumes();

    for (const std::string& folder : {kCard, kUsb}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(readPhoneFile(folder + "/(5)_20120304_050607_[7].u3n"), "primary");
        EXPECT_EQ(timeOf(folder + "/(5)_20120304_050607_[7].u3n"), 100000);
        EXPECT_TRUE(phoneFileExists(folder + "/(6)_00000000_000000_[8].u3nd"));
        EXPECT_FALSE(phoneFileExists(folder + "/(9)_20120304_050607_[10].u3n"));
        EXPECT_FALSE(phoneFileExists(folder + "/readme.txt"));
    }
    EXPECT_EQ(readPhoneFile(kCard + "/other.txt"), "stays");
    EXPECT_EQ(readPhoneFile(kPrimary + "/(5)_20120304_050607_[7].u3n"), "primary");
}

// A primary entry with a playlist's name that is no file to read (a link
// to nothing, a folder) gets no copy on the other volumes, and no half
// copy stays behind; the real files beside it are copied.
TEST_F(PlaylistFolderReplicationTest, AnEntryThatIsNoReadableFileIsNotCopied)
{
    const std::string link = "(5)_20120304_050607_[7].u3n";
    const std::string inTheWay = "(6)_20120304_050607_[8].u3n";
    writeAt(kPrimary + "/(9)_20120304_050607_[10].u3n", "primary", 100000);
    std::filesystem::create_symlink(folder + kPrimary + "/gone.u3n", folder + kPrimary + "/" + link);
    writePhoneFile(kPrimary + "/" + inTheWay + "/inside", "x");

    sync.distributeFilesFromPrimaryToAllOtherVolumes();

    for (const std::string& volume : {kCard, kUsb}) {
        for (const std::string& name : {link, inTheWay}) {
            SCOPED_TRACE(volume + "/" + name);
            EXPECT_FALSE(phoneFileExists(volume + "/" + name));
            EXPECT_FALSE(phoneFileExists(volume + "/" + name + ".tmp"));
        }
        EXPECT_EQ(readPhoneFile(volume + "/(9)_20120304_050607_[10].u3n"), "primary");
    }
}

// A copy that a pass made earlier (the same name, size and time as the
// primary's file) stays as it is: a pass that changed nothing copies
// nothing. A stale playlist file beside it still goes.
TEST_F(PlaylistFolderReplicationTest, ACopyAlreadyInPlaceStaysAndStaleFilesGo)
{
    writeAt(kPrimary + "/(5)_20120304_050607_[7].u3n", "primary", 100000);
    writeAt(kCard + "/(5)_20120304_050607_[7].u3n", "primarz", 100000);
    writeAt(kCard + "/(9)_20120304_050607_[10].u3n", "stale", 100000);

    sync.distributeFilesFromPrimaryToAllOtherVolumes();

    EXPECT_EQ(readPhoneFile(kCard + "/(5)_20120304_050607_[7].u3n"), "primarz");
    EXPECT_FALSE(phoneFileExists(kCard + "/(9)_20120304_050607_[10].u3n"));
    EXPECT_EQ(readPhoneFile(kUsb + "/(5)_20120304_050607_[7].u3n"), "primary");
    EXPECT_EQ(timeOf(kUsb + "/(5)_20120304_050607_[7].u3n"), 100000);
}

TEST_F(PlaylistFolderReplicationTest, WithoutOtherVolumesNothingMoves)
{
    ASSERT_TRUE(zuza::storage::StorageManager::writeVolumesFile("/storage/emulated/0 mounted primary internal Phone\n"));
    writeAt(kPrimary + "/(5)_20120304_050607_[7].u3n", "primary", 100000);
    writeAt(kCard + "/(6)_20120304_050607_[8].u3n", "unmounted card", 100000);
    sync.copyAllNewestM3UFilesToPrimaryVolume();
    sync.distributeFilesFromPrimaryToAllOtherVolumes();
    EXPECT_FALSE(phoneFileExists(kPrimary + "/(6)_20120304_050607_[8].u3n"));
    EXPECT_FALSE(phoneFileExists(kCard + "/(5)_20120304_050607_[7].u3n"));
}
