#include "LogCapture.h"
#include "PhoneRootFixture.h"
#include "PlayList.h"
#include "PlaylistsSyncUtils.h"

#include <zuza/storage/File.h>

#include <gtest/gtest.h>

#include <string>

using com_pavex_ruv::PlayList;
using com_pavex_ruv::PlaylistsSyncUtils;

namespace {

const long long kExampleMillis = 1330837567000LL; // 2012-03-04 05:06:07 UTC

struct NameCase {
    const char* name;
    bool parsed;
    long long id;
    long long lastModified;
    const char* pcId; // what pcId holds afterwards; it starts as "untouched"
};

const NameCase kNameCases[] = {
    {"(42)_20120304_050607_[7].u3n", true, 42, kExampleMillis, "7"},
    {"(-1)_00000000_000000_[-3].u3nd", true, -1, PlayList::LMT_CHANGED_BY_PC, "-3"},
    {"(42)_20120304_050607_[7].u3n.bak", true, 42, kExampleMillis, "7"},
    {"(42)_20120304_050607_[7].u3nx", true, 42, kExampleMillis, "7"},
    {"(42)_20120304_050607_[a]b].u3n", true, 42, kExampleMillis, "a]b"},
    {"(42)_20120304_050607_[a.b].u3n", false, -1, PlayList::LMT_UNKNOWN, "untouched"},
    {"(42)_20120304_050607_[].u3n", false, -1, PlayList::LMT_UNKNOWN, "untouched"},
    {"(42)_2012034_050607_[7].u3n", false, -1, PlayList::LMT_UNKNOWN, "untouched"},
    {"(x)_20120304_050607_[7].u3n", false, -1, PlayList::LMT_UNKNOWN, "untouched"},
    {"(42)_20120304_050607_[7].U3N", false, -1, PlayList::LMT_UNKNOWN, "untouched"},
    {"(42)_20120304_050607_[7\\].u3n", false, -1, PlayList::LMT_UNKNOWN, "untouched"},
    // Before 1970: negative, refused once the id and PC id are read.
    {"(42)_19600304_050607_[7].u3n", false, 42, -310157633000LL, "7"},
    // An id beyond 64 bits matches the pattern but does not convert.
    {"(99999999999999999999)_20120304_050607_[7].u3n", false, -1, PlayList::LMT_UNKNOWN, "7"},
    // Digits that form no calendar date are refused, not thrown out of.
    {"(42)_20120001_050607_[7].u3n", false, 42, -1, "7"},
    {"(42)_20121304_050607_[7].u3n", false, 42, -1, "7"},
    {"(42)_20120431_050607_[7].u3n", false, 42, -1, "7"},
    {"(42)_20120230_050607_[7].u3n", false, 42, -1, "7"},
    {"(42)_00000304_050607_[7].u3n", false, 42, -1, "7"},
};

} // namespace

TEST(PlaylistsSyncUtilsTest, ParsesFileNames)
{
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.name);
        long long id = 5;
        long long lastModified = 5;
        std::string pcId = "untouched";
        EXPECT_EQ(PlaylistsSyncUtils::parseFilename(c.name, id, lastModified, pcId), c.parsed);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(lastModified, c.lastModified);
        EXPECT_EQ(pcId, c.pcId);
    }
}

TEST(PlaylistsSyncUtilsTest, LogsWhyAFileNameIsRefused)
{
    long long id = 0;
    long long lastModified = 0;
    std::string pcId;
    LogCapture log;
    EXPECT_FALSE(PlaylistsSyncUtils::parseFilename("(99999999999999999999)_20120304_050607_[7].u3n", id,
                                                   lastModified, pcId));
    EXPECT_EQ(log.countMessage(4, "Failed to parse the device-play-list-id: 99999999999999999999"), 1);
    EXPECT_FALSE(PlaylistsSyncUtils::parseFilename("(42)_20120431_050607_[7].u3n", id, lastModified, pcId));
    EXPECT_EQ(log.countMessage(5, "Invalid day in play-list file name 20120431_050607"), 1);
    EXPECT_FALSE(PlaylistsSyncUtils::parseFilename("(42)_20121304_050607_[7].u3n", id, lastModified, pcId));
    EXPECT_EQ(log.countMessage(5, "Invalid month in play-list file name 20121304_050607"), 1);
}

TEST(PlaylistsSyncUtilsTest, ParsesTimeFields)
{
    struct TimeCase {
        const char* text;
        long long millis;
        int level;
        const char* message;
    };
    const TimeCase cases[] = {
        {"20120304_050607", kExampleMillis, 0, nullptr},
        {"20120229_000000", 1330473600000LL, 0, nullptr},
        // Minute and second roll over into the next units.
        {"20120304_056099", 1330840899000LL, 0, nullptr},
        {"19700101_000000", 0, 0, nullptr},
        {"20120304_05060", -1, 5, "Invalid date-format in play-list file name 20120304_05060"},
        {"20120304_0506070", -1, 5, "Invalid date-format in play-list file name 20120304_0506070"},
        {"x0120304_050607", -1, 5, "Invalid year in play-list file name x0120304_050607"},
        {"2012x304_050607", -1, 5, "Invalid month in play-list file name 2012x304_050607"},
        {"201203x4_050607", -1, 5, "Invalid day in play-list file name 201203x4_050607"},
        {"20120304_x50607", -1, 5, "Invalid hour in play-list file name 20120304_x50607"},
        {"20120304_05x607", -1, 5, "Invalid minute in play-list file name 20120304_05x607"},
        {"20120304_0506xx", -1, 5, "Invalid second in play-list file name 20120304_0506xx"},
        {"20110229_000000", -1, 5, "Invalid day in play-list file name 20110229_000000"},
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        EXPECT_EQ(PlaylistsSyncUtils::parseTime(c.text), c.millis);
        if (c.message != nullptr)
            EXPECT_EQ(log.countMessage(c.level, c.message), 1);
        else
            EXPECT_TRUE(log.all().empty());
    }
}

class DeleteAllPlaylistFilesTest : public tervane_test::PhoneRootTest {};

TEST_F(DeleteAllPlaylistFilesTest, RemovesOnlyPlaylistFiles)
{
    const std::string folder = "/sdcard/_pavex_sync/__playlists";
    writePhoneFile(folder + "/a.u3n", "#EXTM3U\n");
    writePhoneFile(folder + "/b.u3nd", "#EXTM3U\n");
    writePhoneFile(folder + "/c.txt", "keep\n");
    writePhoneFile(folder + "/d.u3n/inside.txt", "keep\n");

    zuza::storage::File files(folder);
    PlaylistsSyncUtils::deleteAllPlaylistFiles(files);

    EXPECT_FALSE(phoneFileExists(folder + "/a.u3n"));
    EXPECT_FALSE(phoneFileExists(folder + "/b.u3nd"));
    EXPECT_TRUE(phoneFileExists(folder + "/c.txt"));
    EXPECT_TRUE(phoneFileExists(folder + "/d.u3n/inside.txt"));
}

TEST_F(DeleteAllPlaylistFilesTest, IgnoresAMissingFolderOrAFile)
{
    writePhoneFile("/sdcard/x.u3n", "#EXTM3U\n");
    zuza::storage::File missing("/sdcard/nothing");
    PlaylistsSyncUtils::deleteAllPlaylistFiles(missing);
    zuza::storage::File file("/sdcard/x.u3n");
    PlaylistsSyncUtils::deleteAllPlaylistFiles(file);
    EXPECT_TRUE(phoneFileExists("/sdcard/x.u3n"));
}
