#include "LogCapture.h"
#include "PhoneRootFixture.h"
#include "PlayList.h"
#include "PlaylistAccessorMediaStore.h"

#include <zuza/content/AudioStore.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/Cursor.h>
#include <zuza/core/Context.h>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using com_pavex_ruv::PlayList;
using com_pavex_ruv::PlaylistAccessorMediaStore;

namespace {

std::vector<std::string> pathsOf(const PlayList& playlist)
{
    std::vector<std::string> paths;
    for (const auto& item : playlist.getItems())
        paths.push_back(item.getPath());
    return paths;
}

class PlaylistAccessorMediaStoreTest : public tervane_test::PhoneRootTest {
protected:
    void SetUp() override
    {
        PhoneRootTest::SetUp();
        for (const char* song : {"/sdcard/Music/a.mp3", "/sdcard/Music/b.mp3", "/sdcard/Music/c.mp3"})
            writePhoneFile(song, song);
    }

    zuza::core::Context context;
    PlaylistAccessorMediaStore store{context};
};

} // namespace

TEST_F(PlaylistAccessorMediaStoreTest, WritesNewPlaylistsAndReadsThemBackInPlayOrder)
{
    PlayList road(-1, "Road", PlayList::LMT_CHANGED_BY_PC, true, "7", false);
    for (const char* path : {"/sdcard/Music/b.mp3", "/sdcard/Music/a.mp3", "/sdcard/Music/gone.mp3",
                             "/sdcard/Music/b.mp3"})
        road.addItem(-1, path);
    PlayList dropped(-1, "Deleted before it existed", 0, true, "8", true);
    std::vector<PlayList> playlists{road, dropped, PlayList(0, "Empty", 0, true, "9", false)};
    LogCapture log;
    store.writePlayLists(playlists);
    EXPECT_GT(playlists[0].getId(), 0);
    EXPECT_EQ(playlists[1].getId(), -1);
    EXPECT_GT(playlists[2].getId(), playlists[0].getId());
    EXPECT_EQ(log.count(5, "failed to determine the audio-id of /sdcard/Music/gone.mp3"), 1);
    EXPECT_GT(playlists[0].getItems()[0].getId(), 0);
    // A file that is not there is dropped for good, not tried again.
    EXPECT_FALSE(playlists[0].isWriteIncomplete());

    const std::vector<PlayList> shallow = store.readPlayLists(false);
    ASSERT_EQ(shallow.size(), 2u);
    EXPECT_FALSE(shallow[0].isDeep());
    EXPECT_TRUE(shallow[0].getItems().empty());
    EXPECT_EQ(shallow[0].getPCId(), "");
    EXPECT_EQ(shallow[0].getLastModified(), PlayList::LMT_UNKNOWN);

    const std::vector<PlayList> deep = store.readPlayLists(true);
    ASSERT_EQ(deep.size(), 2u);
    EXPECT_EQ(deep[0].getName(), "Road");
    EXPECT_TRUE(deep[0].isDeep());
    EXPECT_EQ(pathsOf(deep[0]),
              (std::vector<std::string>{"/sdcard/Music/b.mp3", "/sdcard/Music/a.mp3", "/sdcard/Music/b.mp3"}));
    EXPECT_EQ(deep[0].getItems()[0].getId(), playlists[0].getItems()[0].getId());
    EXPECT_EQ(deep[1].getName(), "Empty");
    EXPECT_TRUE(deep[1].isDeep());
    EXPECT_TRUE(deep[1].getItems().empty());
}

TEST_F(PlaylistAccessorMediaStoreTest, UpdatesDeletesAndRemoves)
{
    PlayList first(-1, "One", 0, true, "", false);
    first.addItem(-1, "/sdcard/Music/a.mp3");
    std::vector<PlayList> playlists{first, PlayList(-1, "Two", 0, true, "", false),
                                    PlayList(-1, "Three", 0, true, "", false)};
    store.writePlayLists(playlists);

    PlayList renamed(playlists[0].getId(), "Uno", 0, true, "7", false);
    renamed.addItem(-1, "/sdcard/Music/c.mp3");
    PlayList gone = playlists[1];
    gone.markDeleted(true);
    std::vector<PlayList> changes{renamed, gone};
    store.writePlayLists(changes);

    std::vector<PlayList> read = store.readPlayLists(true);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].getName(), "Uno");
    EXPECT_EQ(pathsOf(read[0]), std::vector<std::string>{"/sdcard/Music/c.mp3"});
    EXPECT_EQ(read[1].getName(), "Three");

    LogCapture log;
    store.removePlayList(read[1]);
    EXPECT_EQ(store.readPlayLists(false).size(), 1u);
    store.removePlayList(read[1]);
    EXPECT_EQ(log.count(4, "Failed to delete the playlist with id "), 1);
}

TEST_F(PlaylistAccessorMediaStoreTest, ReadPlayListRefusesAPlaylistWithoutId)
{
    LogCapture log;
    PlayList playlist(0, "New", 0, false, "", false);
    store.readPlayList(playlist);
    EXPECT_FALSE(playlist.isDeep());
    EXPECT_EQ(log.count(5, "because the playlist.getId() is invalid: 0"), 1);
}

TEST_F(PlaylistAccessorMediaStoreTest, BalanceCopiesKnownPcIdsById)
{
    const std::vector<PlayList> reference{PlayList(5, "", 0, false, "7", false), PlayList(6, "", 0, false, "-2", false),
                                          PlayList(5, "", 0, false, "9", false), PlayList(-1, "", 0, false, "3", false)};
    std::vector<PlayList> target{PlayList(5, "", 0, false, "", false), PlayList(6, "", 0, false, "old", false),
                                 PlayList(-1, "", 0, false, "", false)};
    store.balancePlayListIDs(reference, target);
    EXPECT_EQ(target[0].getPCId(), "9");
    EXPECT_EQ(target[1].getPCId(), "old");
    EXPECT_EQ(target[2].getPCId(), "");
}

TEST_F(PlaylistAccessorMediaStoreTest, WritesBeyondOneBatch)
{
    // 250 playlists take three insert batches; 230 members three bulk inserts.
    const char* const songs[] = {"/sdcard/Music/a.mp3", "/sdcard/Music/b.mp3", "/sdcard/Music/c.mp3"};
    std::vector<PlayList> playlists;
    for (int i = 0; i < 250; ++i)
        playlists.emplace_back(-1, "List " + std::to_string(i), 0, true, "", false);
    std::vector<std::string> expected;
    for (int i = 0; i < 230; ++i) {
        playlists[0].addItem(-1, songs[i % 3]);
        expected.push_back(songs[i % 3]);
    }
    store.writePlayLists(playlists);
    for (size_t i = 1; i < playlists.size(); ++i)
        ASSERT_GT(playlists[i].getId(), playlists[i - 1].getId());
    const std::vector<PlayList> read = store.readPlayLists(false);
    ASSERT_EQ(read.size(), 250u);
    EXPECT_EQ(read[249].getName(), "List 249");
    EXPECT_EQ(read[249].getId(), playlists[249].getId());
    PlayList first = read[0];
    store.readPlayList(first);
    EXPECT_EQ(pathsOf(first), expected);
}

namespace {

// The play orders of the member rows of a playlist, in play order.
std::vector<int> playOrdersOf(long long playlistId)
{
    using zuza::content::AudioStore;
    zuza::core::ContentResolver resolver;
    const zuza::base::String order(AudioStore::PLAYLISTS_MEMBER_PLAY_ORDER());
    const std::unique_ptr<zuza::storage::Cursor> cursor(
        resolver.queryN(AudioStore::getPlaylistMemberUri(playlistId, 1), nullptr, nullptr, nullptr, &order));
    std::vector<int> orders;
    const int column = cursor ? cursor->getColumnIndex(AudioStore::PLAYLISTS_MEMBER_PLAY_ORDER()) : -1;
    while (cursor && cursor->moveToNext())
        orders.push_back(cursor->getInt(column));
    return orders;
}

// The counts of the "updated %d playlists" lines, in order.
std::vector<int> updateBatches(const LogCapture& log)
{
    std::vector<int> batches;
    for (const auto& line : log.all()) {
        const size_t at = line.text.find("\tupdated ");
        if (line.level == 3 && at != std::string::npos)
            batches.push_back(std::stoi(line.text.substr(at + 9)));
    }
    return batches;
}

} // namespace

TEST_F(PlaylistAccessorMediaStoreTest, ChangesGoInBatchesOfAtMostOneHundred)
{
    const struct {
        size_t count;
        std::vector<int> batches;
    } cases[] = {{1, {1}}, {100, {100}}, {101, {100, 1}}, {250, {100, 100, 50}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<PlayList> playlists;
        for (size_t i = 0; i < c.count; ++i)
            playlists.emplace_back(-1, "New " + std::to_string(i), 0, true, "", false);
        store.writePlayLists(playlists);
        for (PlayList& playlist : playlists)
            playlist.setName("Renamed " + playlist.getName());
        LogCapture log;
        store.writePlayLists(playlists);
        EXPECT_EQ(updateBatches(log), c.batches);
        // Each new playlist carries the id of its own insert.
        for (const PlayList& stored : store.readPlayLists(false)) {
            for (const PlayList& written : playlists) {
                if (written.getId() == stored.getId()) {
                    EXPECT_EQ(written.getName(), stored.getName());
                }
            }
        }
    }
}

TEST_F(PlaylistAccessorMediaStoreTest, PlayOrdersKeepTheirPositionsAroundAMissingItem)
{
    const std::string a = "/sdcard/Music/a.mp3";
    const std::string b = "/sdcard/Music/b.mp3";
    const std::string gone = "/sdcard/Music/gone.mp3";
    std::vector<std::string> long230(230, a);
    long230[150] = gone;
    std::vector<int> long230Orders;
    for (int i = 0; i < 230; ++i) {
        if (i != 150)
            long230Orders.push_back(i);
    }
    const struct {
        const char* name;
        std::vector<std::string> paths;
        std::vector<int> orders;
    } cases[] = {
        {"middle", {a, b, gone, a}, {0, 1, 3}},
        {"first", {gone, b}, {1}},
        {"none left", {gone}, {}},
        {"three inserts", long230, long230Orders},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayList playlist(-1, c.name, 0, true, "", false);
        for (const std::string& path : c.paths)
            playlist.addItem(-1, path);
        std::vector<PlayList> playlists{playlist};
        store.writePlayLists(playlists);
        EXPECT_EQ(playOrdersOf(playlists[0].getId()), c.orders);
    }
}

// Playlists of the same songs in other orders, and of other songs between
// them: each reads back its own items in its own order.
TEST_F(PlaylistAccessorMediaStoreTest, PlaylistsOfTheSameSongsReadBackTheirOwnOrder)
{
    const std::vector<std::vector<std::string>> lists{
        {"/sdcard/Music/b.mp3", "/sdcard/Music/a.mp3"},
        {"/sdcard/Music/a.mp3", "/sdcard/Music/b.mp3", "/sdcard/Music/a.mp3"},
        {"/sdcard/Music/c.mp3"},
        {"/sdcard/Music/a.mp3", "/sdcard/Music/b.mp3"},
        {"/sdcard/Music/c.mp3", "/sdcard/Music/a.mp3"},
    };
    std::vector<PlayList> playlists;
    for (size_t i = 0; i < lists.size(); ++i) {
        playlists.emplace_back(-1, "List " + std::to_string(i), PlayList::LMT_CHANGED_BY_PC, true, "", false);
        for (const std::string& path : lists[i])
            playlists.back().addItem(-1, path);
    }
    store.writePlayLists(playlists);

    const std::vector<PlayList> read = store.readPlayLists(true);
    ASSERT_EQ(read.size(), lists.size());
    for (size_t i = 0; i < lists.size(); ++i)
        EXPECT_EQ(pathsOf(read[i]), lists[i]) << read[i].getName();
}

// A store made before members' songs were kept in the play-order index: it
// opens, and its playlists read back in play order, the one that lists a
// song its store no longer holds without it.
TEST_F(PlaylistAccessorMediaStoreTest, AStoreOfTheEarlierLayoutReadsBackInPlayOrder)
{
    const std::string databases = folder + "/data/databases/media";
    std::filesystem::create_directories(databases);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((databases + "/external.db").c_str(), &db), SQLITE_OK);
    const char* earlier =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE files (_id INTEGER PRIMARY KEY AUTOINCREMENT, _data TEXT UNIQUE, _size INTEGER, parent "
        "INTEGER DEFAULT 0, media_type INTEGER DEFAULT 0, mime_type TEXT, title TEXT, title_key TEXT, "
        "_display_name TEXT, date_added INTEGER, date_modified INTEGER, artist TEXT, artist_id INTEGER, artist_key "
        "TEXT, album TEXT, album_id INTEGER, album_key TEXT, composer TEXT, duration INTEGER, bookmark INTEGER, "
        "track INTEGER, year INTEGER, is_alarm INTEGER DEFAULT 0, is_music INTEGER DEFAULT 0, is_notification "
        "INTEGER DEFAULT 0, is_podcast INTEGER DEFAULT 0, is_ringtone INTEGER DEFAULT 0);"
        "CREATE TABLE audio_playlists (_id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, _data TEXT, date_added "
        "INTEGER, date_modified INTEGER);"
        "CREATE TABLE audio_playlists_map (_id INTEGER PRIMARY KEY AUTOINCREMENT, audio_id INTEGER NOT NULL, "
        "playlist_id INTEGER NOT NULL, play_order INTEGER NOT NULL DEFAULT 0);"
        "CREATE INDEX audio_playlists_map_order ON audio_playlists_map(playlist_id, play_order);"
        "INSERT INTO files (_id, _data, media_type) VALUES (1, '/sdcard/Music/a.mp3', 2), "
        "(2, '/sdcard/Music/b.mp3', 2), (3, '/sdcard/Music/c.mp3', 2);"
        "INSERT INTO audio_playlists (_id, name) VALUES (1, 'Road'), (2, 'Night');"
        "INSERT INTO audio_playlists_map (audio_id, playlist_id, play_order) VALUES (3, 1, 2), (1, 1, 0), "
        "(2, 1, 1), (9, 2, 0), (1, 2, 3), (3, 2, 1);";
    char* error = nullptr;
    const int made = sqlite3_exec(db, earlier, nullptr, nullptr, &error);
    EXPECT_EQ(made, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(made, SQLITE_OK);

    const std::vector<PlayList> read = store.readPlayLists(true);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(pathsOf(read[0]),
              (std::vector<std::string>{"/sdcard/Music/a.mp3", "/sdcard/Music/b.mp3", "/sdcard/Music/c.mp3"}));
    EXPECT_EQ(pathsOf(read[1]), (std::vector<std::string>{"/sdcard/Music/c.mp3", "/sdcard/Music/a.mp3"}));
}
