#include "LogCapture.h"
#include "PhoneRootFixture.h"
#include "PlayList.h"
#include "PlayListAccessorM3u.h"
#include "PlaylistsSyncUtils.h"

#include <zuza/storage/File.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using com_pavex_ruv::PlayList;
using com_pavex_ruv::PlayListAccessorM3u;
using com_pavex_ruv::PlayListItem;
using com_pavex_ruv::PlaylistsSyncUtils;

namespace {

const std::string kFolder = "/sdcard/_pavex_sync/__playlists";

std::vector<std::pair<long long, std::string>> itemsOf(const PlayList& playlist)
{
    std::vector<std::pair<long long, std::string>> items;
    for (const PlayListItem& item : playlist.getItems())
        items.emplace_back(item.getId(), item.getPath());
    return items;
}

class PlayListAccessorM3uTest : public tervane_test::PhoneRootTest {
protected:
    void SetUp() override
    {
        PhoneRootTest::SetUp();
        for (const char* song : {"/sdcard/Music/a.mp3", "/sdcard/Music/b.mp3", "/sdcard/Music/c.mp3"})
            writePhoneFile(song, "ID3");
        // A File maps its path when made, so the store follows the root.
        storeHolder = std::make_unique<PlayListAccessorM3u>(zuza::storage::File(kFolder));
    }

    // Reads the content into a fresh playlist, as the store does for a file.
    PlayList readContent(const std::string& content)
    {
        writePhoneFile(kFolder + "/content.u3n", content);
        PlayList playlist(5, "", 0, false, "7", false);
        zuza::storage::File file(kFolder + "/content.u3n");
        store().readFromFile(playlist, file);
        return playlist;
    }

    void writeFileAt(const std::string& name, const std::string& content, int64_t millis)
    {
        writePhoneFile(kFolder + "/" + name, content);
        zuza::storage::File(kFolder + "/" + name).setLastModified(millis);
    }

    std::unique_ptr<PlayListAccessorM3u> storeHolder;
    PlayListAccessorM3u& store() { return *storeHolder; }
};

} // namespace

TEST_F(PlayListAccessorM3uTest, TakesTheTitleAfterTheLastEqualsSign)
{
    struct Case {
        const char* firstLine;
        const char* name;
        bool invalid;
    };
    const Case cases[] = {
        {"#EXTINF:title=Road", "Road", false},
        {"#EXTINF:title=a=b", "b", false},
        {"#EXTINF:title=Rock=", "Rock=", false},
        {"junk #EXTINF:title=Mix", "Mix", false},
        {"#EXTINF:title", "", true},
        {"#EXTINF:title=", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        LogCapture log;
        const PlayList playlist = readContent(std::string(c.firstLine) + "\n\n#EXTINF:mediaid=3\n/sdcard/Music/a.mp3\n");
        EXPECT_EQ(playlist.getName(), c.name);
        EXPECT_EQ(log.count(4, "Invalid title ("), c.invalid ? 1 : 0);
        EXPECT_EQ(itemsOf(playlist), (std::vector<std::pair<long long, std::string>>{{3, "/sdcard/Music/a.mp3"}}));
    }
}

TEST_F(PlayListAccessorM3uTest, ReadsItemsWithTheirPendingIds)
{
    LogCapture log;
    const PlayList playlist = readContent("#EXTINF:title=Road\r\n\r\n"
                                          "#EXTM3U\r\n#EXTINF:123,Artist - Title\r\n"
                                          "#EXTINF:mediaid = 17\r\n/sdcard/Music/a.mp3\r\n\r\n\r\n"
                                          "   #EXTINF:mediaid=\t18abc\r\n/sdcard/Music/gone.mp3\r\n/sdcard/Music/b.mp3\r\n"
                                          "/sdcard/Music/c.mp3\n"
                                          "#EXTINF:mediaid=-4\n/sdcard/Music/a.mp3");
    EXPECT_EQ(playlist.getName(), "Road");
    EXPECT_EQ(itemsOf(playlist), (std::vector<std::pair<long long, std::string>>{{17, "/sdcard/Music/a.mp3"},
                                                                                  {18, "/sdcard/Music/b.mp3"},
                                                                                  {-1, "/sdcard/Music/c.mp3"},
                                                                                  {-1, "/sdcard/Music/a.mp3"}}));
    EXPECT_EQ(log.count(4, "/sdcard/Music/gone.mp3 in the playlist"), 1);
    EXPECT_EQ(log.countMessage(4, "Could not parse item id in line: #EXTINF:mediaid=-4"), 1);
}

TEST_F(PlayListAccessorM3uTest, RejectsFilesWithoutATitleLine)
{
    struct Case {
        const char* content;
        const char* message;
    };
    const Case cases[] = {
        {"", "The play-list file is empty: "},
        {"\n\n#EXTINF:title=Road\n/sdcard/Music/a.mp3\n", "The play-list file does not start with the title: "},
        {"/sdcard/Music/a.mp3\n", "The play-list file does not start with the title: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        LogCapture log;
        const PlayList playlist = readContent(c.content);
        EXPECT_EQ(log.count(4, c.message), 1);
        EXPECT_TRUE(playlist.getItems().empty());
        EXPECT_EQ(playlist.getName(), "");
    }
    LogCapture log;
    PlayList playlist(5, "Keep", 0, false, "7", false);
    zuza::storage::File missing(kFolder + "/missing.u3n");
    store().readFromFile(playlist, missing);
    EXPECT_EQ(log.count(5, "Unable to read the playlist from the file: "), 1);
    EXPECT_EQ(playlist.getName(), "Keep");
}

TEST_F(PlayListAccessorM3uTest, WritesTheExchangeFormatAndReadsItBack)
{
    PlayList playlist(5, "Road", -1, true, "7", false);
    playlist.addItem(41, "/sdcard/Music/a.mp3");
    playlist.addItem(-1, "/sdcard/Music/b.mp3");
    std::vector<PlayList> playlists{playlist};
    store().writePlayLists(playlists);

    const std::string name = "(5)_00000000_000000_[7].u3n";
    EXPECT_EQ(readPhoneFile(kFolder + "/" + name),
              "#EXTINF:title=Road\n\n#EXTINF:mediaid=41\n/sdcard/Music/a.mp3\n"
              "#EXTINF:mediaid=-1\n/sdcard/Music/b.mp3\n\n");
    EXPECT_TRUE(phoneFileExists(kFolder + "/.nomedia"));
    EXPECT_FALSE(phoneFileExists(kFolder + "/" + name + ".tmp"));

    LogCapture log;
    const std::vector<PlayList> read = store().readPlayLists(true);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].getName(), "Road");
    EXPECT_EQ(read[0].getId(), 5);
    EXPECT_EQ(read[0].getPCId(), "7");
    EXPECT_EQ(read[0].getLastModified(), PlayList::LMT_CHANGED_BY_PC);
    EXPECT_TRUE(read[0].isDeep());
    EXPECT_EQ(itemsOf(read[0]), itemsOf(playlist));
    EXPECT_EQ(log.count(4, "Could not parse item id in line: #EXTINF:mediaid=-1"), 1);

    PlayList empty(6, "Empty", -1, true, "8", false);
    std::vector<PlayList> second{empty};
    store().writePlayLists(second);
    EXPECT_EQ(readPhoneFile(kFolder + "/(6)_00000000_000000_[8].u3n"), "#EXTINF:title=Empty\n\n\n");
}

TEST_F(PlayListAccessorM3uTest, ReadPlayListsKeepsTheNewestFileOfEachPlaylist)
{
    writeFileAt("(5)_20120304_050607_[7].u3n", "#EXTINF:title=Old\n", 100000);
    writeFileAt("(5)_20120305_050607_[7].u3n", "#EXTINF:title=New\n", 200000);
    writeFileAt("(-1)_00000000_000000_[-2].u3n", "#EXTINF:title=Temporary\n", 300000);
    writeFileAt("(-1)_00000000_000000_[9].u3nd", "#EXTINF:title=ByPcId\n", 300000);
    writeFileAt("(6)_20121304_050607_[8].u3n", "#EXTINF:title=BadDate\n", 300000);
    writeFileAt("notes.txt", "#EXTINF:title=Other\n", 300000);
    // The newer file listed first: the older one must leave it standing.
    writeFileAt("(10)_00000000_000000_[11].u3nd", "#EXTINF:title=Gone\n", 200000);
    writeFileAt("(10)_20120304_050607_[11].u3n", "#EXTINF:title=Before\n", 100000);

    const std::vector<PlayList> deep = store().readPlayLists(true);
    ASSERT_EQ(deep.size(), 3u);
    EXPECT_EQ(deep[0].getId(), 5);
    EXPECT_EQ(deep[0].getName(), "New");
    EXPECT_EQ(deep[1].getId(), 10);
    EXPECT_EQ(deep[1].getName(), "Gone");
    EXPECT_TRUE(deep[1].isDeleted());
    EXPECT_EQ(deep[1].getLastModified(), PlayList::LMT_CHANGED_BY_PC);
    EXPECT_EQ(deep[2].getPCId(), "9");
    EXPECT_EQ(deep[2].getName(), "ByPcId");
    EXPECT_TRUE(deep[2].isDeleted());

    const std::vector<PlayList> shallow = store().readPlayLists(false);
    ASSERT_EQ(shallow.size(), 3u);
    EXPECT_EQ(shallow[0].getName(), "");
    EXPECT_FALSE(shallow[0].isDeep());
    EXPECT_EQ(shallow[0].getLastModified(), 1330923967000LL); // 2012-03-05 05:06:07 UTC
}

TEST_F(PlayListAccessorM3uTest, ReadPlayListsOfAMissingFolderIsEmpty)
{
    LogCapture log;
    EXPECT_TRUE(store().readPlayLists(true).empty());
    EXPECT_EQ(log.count(3, "because it does not exist."), 1);
}

TEST_F(PlayListAccessorM3uTest, WritePlayListsReplacesEveryFileOfThePlaylist)
{
    std::vector<PlayList> none;
    store().writePlayLists(none);
    EXPECT_FALSE(phoneFileExists(kFolder));

    std::vector<PlayList> unknown{PlayList(0, "New", 0, true, "3", false)};
    LogCapture log;
    store().writePlayLists(unknown);
    EXPECT_TRUE(phoneFileExists(kFolder + "/.nomedia"));
    EXPECT_EQ(log.count(4, "don't touch the playlist with the unknown device-id "), 1);

    writeFileAt("(5)_20120304_050607_[1].u3n", "#EXTINF:title=A\n", 1000);
    writeFileAt("(5)_00000000_000000_[2].u3nd", "#EXTINF:title=B\n", 1000);
    writeFileAt("(8)_20120304_050607_[7].u3n", "#EXTINF:title=C\n", 1000);
    writeFileAt("(9)_20120304_050607_[8].u3n", "#EXTINF:title=Stays\n", 1000);
    writeFileAt("(0)_00000000_000000_[3].u3n", "#EXTINF:title=Stays too\n", 1000);
    std::vector<PlayList> playlists{PlayList(5, "Road", -1, true, "7", false),
                                    PlayList(0, "Skipped", -1, true, "3", false)};
    store().writePlayLists(playlists);
    EXPECT_FALSE(phoneFileExists(kFolder + "/(5)_20120304_050607_[1].u3n"));
    EXPECT_FALSE(phoneFileExists(kFolder + "/(5)_00000000_000000_[2].u3nd"));
    EXPECT_FALSE(phoneFileExists(kFolder + "/(8)_20120304_050607_[7].u3n"));
    EXPECT_TRUE(phoneFileExists(kFolder + "/(9)_20120304_050607_[8].u3n"));
    EXPECT_TRUE(phoneFileExists(kFolder + "/(0)_00000000_000000_[3].u3n"));
    EXPECT_TRUE(phoneFileExists(kFolder + "/(5)_00000000_000000_[7].u3n"));
}

TEST_F(PlayListAccessorM3uTest, RemovePlayListLeavesAnEmptyDeletedMarker)
{
    writeFileAt("(5)_20120304_050607_[7].u3n", "#EXTINF:title=A\n", 1000);
    writeFileAt("(6)_20120304_050607_[7].u3n", "#EXTINF:title=B\n", 1000);
    PlayList playlist(5, "Road", -1, true, "7", false);
    store().removePlayList(playlist);
    EXPECT_FALSE(phoneFileExists(kFolder + "/(5)_20120304_050607_[7].u3n"));
    EXPECT_FALSE(phoneFileExists(kFolder + "/(6)_20120304_050607_[7].u3n"));
    EXPECT_TRUE(phoneFileExists(kFolder + "/(5)_00000000_000000_[7].u3nd"));
    EXPECT_EQ(readPhoneFile(kFolder + "/(5)_00000000_000000_[7].u3nd"), "");

    PlayList unknown(0, "New", -1, true, "9", false);
    store().removePlayList(unknown);
    EXPECT_FALSE(phoneFileExists(kFolder + "/(0)_00000000_000000_[9].u3nd"));
}

// What the store wrote is copied to the other volumes from its bytes: the
// record holds a file's bytes and time exactly while the file stays as the
// store left it.
TEST_F(PlayListAccessorM3uTest, RemembersTheFilesItWroteWhileTheyStay)
{
    const std::string road = "(5)_00000000_000000_[7].u3n";
    const std::string blocked = "(6)_00000000_000000_[8].u3n";
    writePhoneFile(kFolder + "/" + blocked + "/inside", "x");
    PlayList playlist(5, "Road", -1, true, "7", false);
    playlist.addItem(41, "/sdcard/Music/a.mp3");
    playlist.addItem(-1, "/sdcard/Music/b.mp3");
    std::vector<PlayList> playlists{playlist, PlayList(6, "Blocked", -1, true, "8", false)};
    store().writePlayLists(playlists);

    const auto& written = store().getWrittenFiles();
    ASSERT_EQ(written.size(), 1u);
    ASSERT_EQ(written.count(road), 1u);
    EXPECT_EQ(written.at(road).bytes, readPhoneFile(kFolder + "/" + road));
    EXPECT_EQ(written.at(road).lastModified, zuza::storage::File(kFolder + "/" + road).lastModified());

    // Removed, with an empty marker in its place: nothing of it is left to copy.
    store().removePlayList(playlist);
    EXPECT_FALSE(phoneFileExists(kFolder + "/" + road));
    EXPECT_TRUE(store().getWrittenFiles().empty());
}

TEST_F(PlayListAccessorM3uTest, BuildsNamesThatParseBack)
{
    const std::string current = store().getFileNameForPlayList(42, 0, "7", false);
    long long id = 0;
    long long lastModified = 0;
    std::string pcId;
    ASSERT_TRUE(PlaylistsSyncUtils::parseFilename(current, id, lastModified, pcId)) << current;
    EXPECT_EQ(id, 42);
    EXPECT_GT(lastModified, 0);
    EXPECT_EQ(pcId, "7");

    EXPECT_EQ(store().getFileNameForPlayList(42, -1, "7", true), "(42)_00000000_000000_[7].u3nd");
    EXPECT_EQ(store().getFileNameForPlayList(0, 5, "abc", false), "(0)_00000000_000000_[abc].u3n");
    const std::string first = store().getFileNameForPlayList(0, 0, "", false);
    const std::string second = store().getFileNameForPlayList(0, 0, "", false);
    ASSERT_TRUE(PlaylistsSyncUtils::parseFilename(first, id, lastModified, pcId));
    const std::string firstPcId = pcId;
    ASSERT_TRUE(PlaylistsSyncUtils::parseFilename(second, id, lastModified, pcId));
    EXPECT_LT(std::stoi(firstPcId), 0);
    EXPECT_EQ(std::stoi(pcId), std::stoi(firstPcId) - 1);
    EXPECT_EQ(lastModified, PlayList::LMT_CHANGED_BY_PC);
}

TEST_F(PlayListAccessorM3uTest, KeepsTheLastGoodFileWhenTheTargetIsAFolder)
{
    writePhoneFile(kFolder + "/(5)_00000000_000000_[7].u3n/inside", "x");
    LogCapture log;
    zuza::storage::File target(kFolder + "/(5)_00000000_000000_[7].u3n");
    store().writeToFile(PlayList(5, "Road", -1, true, "7", false), target);
    EXPECT_EQ(log.count(5, "Unable to write the playlist to the "), 1);
    EXPECT_EQ(readPhoneFile(kFolder + "/(5)_00000000_000000_[7].u3n/inside"), "x");
    EXPECT_FALSE(phoneFileExists(kFolder + "/(5)_00000000_000000_[7].u3n.tmp"));
}

// The synchronisation tells the file store which playlists it expects (the
// media store's); whatever a file holds, reading it with that expectation
// gives the playlist, and the log lines, that reading its lines gives.
TEST_F(PlayListAccessorM3uTest, ReadingAgainstTheExpectedPlaylistGivesWhatTheLinesGive)
{
    using Items = std::vector<std::pair<long long, std::string>>;
    const std::string a = "/sdcard/Music/a.mp3";
    const std::string b = "/sdcard/Music/b.mp3";
    const std::string gone = "/sdcard/Music/gone.mp3";
    const auto textOf = [](const std::string& name, const Items& items) {
        std::string text = "#EXTINF:title=" + name + "\n\n";
        for (const auto& [id, path] : items)
            text += "#EXTINF:mediaid=" + std::to_string(id) + "\n" + path + "\n";
        return text + "\n";
    };
    struct Case {
        const char* what;
        std::string content;
        std::string expectedName;
        Items expectedItems;
        size_t itemsRead;
    };
    const Items songs{{11, a}, {12, b}, {11, a}};
    const Case cases[] = {
        {"the text written for it", textOf("Road", songs), "Road", songs, 3},
        {"an item whose file is gone", textOf("Road", {{11, a}, {13, gone}, {12, b}}), "Road",
         {{11, a}, {13, gone}, {12, b}}, 2},
        {"one id for a file that is there and one that is not", textOf("Road", {{9, a}, {9, gone}, {9, a}}), "Road",
         {{9, a}, {9, gone}, {9, a}}, 2},
        {"a name with an equals sign", textOf("a=b", songs), "a=b", songs, 3},
        {"an empty name", textOf("", songs), "", songs, 3},
        {"an item without an id", textOf("Road", {{11, a}, {-1, b}}), "Road", {{11, a}, {-1, b}}, 2},
        {"a path with a blank at its end", textOf("Road", {{11, a + " "}}), "Road", {{11, a + " "}}, 1},
        {"a path that is a tag", textOf("Road", {{11, "#" + a}}), "Road", {{11, "#" + a}}, 0},
        {"a name with a line end", textOf("Ro\nad", songs), "Ro\nad", songs, 3},
        {"CR LF line ends", "#EXTINF:title=Road\r\n\r\n#EXTINF:mediaid=11\r\n" + a + "\r\n\r\n", "Road", {{11, a}}, 1},
        {"a tag line more", "#EXTM3U\n" + textOf("Road", songs), "Road", songs, 0},
        {"other items", textOf("Road", {{12, b}, {11, a}}), "Road", songs, 2},
        {"the last line end missing", textOf("Road", songs).substr(0, textOf("Road", songs).size() - 1), "Road",
         songs, 3},
        {"an empty file", "", "Road", songs, 0},
    };
    const std::string fileName = "(5)_20200101_000000_[7].u3n";
    for (const int threshold : {3, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", log level " + std::to_string(threshold));
            writePhoneFile(kFolder + "/" + fileName, c.content);
            PlayList expected(5, c.expectedName, 0, true, "", false);
            for (const auto& [id, path] : c.expectedItems)
                expected.addItem(id, path);
            const std::vector<PlayList> likely{expected};
            size_t itemsRead = 0;
            const auto read = [&](bool withExpectation) {
                std::vector<std::string> lines;
                zuza::base::setLogSink(
                    [&lines](const std::string&, int level, const std::string& text) {
                        lines.push_back(std::to_string(level) + " " + text);
                    },
                    threshold);
                if (withExpectation)
                    store().expectPlayLists(likely);
                const std::vector<PlayList> playlists = store().readPlayLists(true);
                zuza::base::setLogSink({});
                std::vector<std::string> seen = lines;
                itemsRead = 0;
                for (const PlayList& playlist : playlists) {
                    itemsRead += playlist.getItems().size();
                    seen.push_back(playlist.toString());
                    for (const auto& [id, path] : itemsOf(playlist))
                        seen.push_back(std::to_string(id) + " " + path);
                }
                return seen;
            };
            const std::vector<std::string> plain = read(false);
            EXPECT_EQ(itemsRead, c.itemsRead);
            EXPECT_EQ(read(true), plain);
        }
    }
}
