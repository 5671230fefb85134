#include "FakePlayListAccessor.h"
#include "LogCapture.h"
#include "PlaylistSync.h"
#include "TimeInfo.h"

#include <zuza/core/Context.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using com_pavex_ruv::PlayList;
using com_pavex_ruv::PlaylistSync;
using tervane_test::FakePlayListAccessor;

namespace {

PlayList playlist(long long id, const std::string& pcId, long long lastModified, const std::vector<std::string>& paths,
                  bool deleted = false, const std::string& name = "Road")
{
    PlayList list(id, name, lastModified, true, pcId, deleted);
    for (const std::string& path : paths)
        list.addItem(-1, path);
    return list;
}

std::vector<std::string> keysOf(const std::vector<PlayList>& lists)
{
    std::vector<std::string> keys;
    for (const PlayList& list : lists)
        keys.push_back(std::to_string(list.getId()) + "/" + list.getPCId());
    return keys;
}

class PlaylistSyncTest : public ::testing::Test {
protected:
    zuza::core::Context context;
    PlaylistSync sync{context};
    FakePlayListAccessor source;
    FakePlayListAccessor target;
};

} // namespace

TEST_F(PlaylistSyncTest, NothingToDoStillWritesAndRefreshesEmptyLists)
{
    source.playlists = {playlist(5, "7", 1000, {"/a"})};
    target.playlists = {playlist(5, "7", 1000, {"/a"})};
    EXPECT_FALSE(sync.syncPlaylists(source, target, PlaylistSync::SYNC_FORCE));
    EXPECT_EQ(target.writeCalls, 1);
    EXPECT_TRUE(target.written.empty());
    EXPECT_EQ(source.refreshCalls, 1);
    EXPECT_TRUE(source.refreshed.empty());
    EXPECT_EQ(source.balanced, 1);
    EXPECT_EQ(target.balanced, 1);
}

TEST_F(PlaylistSyncTest, FilesToMediaStoreMovesOnlyDesktopChanges)
{
    source.playlists = {
        playlist(5, "7", PlayList::LMT_CHANGED_BY_PC, {"/a", "/b"}),     // changed: written
        playlist(6, "8", 1330837567000LL, {"/c"}),                        // real time: ignored
        playlist(9, "10", PlayList::LMT_CHANGED_BY_PC, {}, true),         // deleted by the desktop
        playlist(11, "12", 1330837567000LL, {}, true),                    // old deletion: ignored
    };
    target.playlists = {playlist(5, "7", 0, {"/a", "/b"}), playlist(13, "14", 0, {"/d"})};
    LogCapture log;
    const long long before = com_pavex_ruv::getCurrentTimeMillis();
    EXPECT_TRUE(sync.syncPlaylists(source, target, PlaylistSync::SYNC_FORCE));

    EXPECT_EQ(source.readDeep, std::vector<bool>{false});
    EXPECT_EQ(source.readOne, std::vector<long long>{5});
    ASSERT_EQ(keysOf(target.written), std::vector<std::string>{"5/7"});
    EXPECT_EQ(target.written[0].getItems().size(), 2u);
    ASSERT_EQ(keysOf(target.removed), std::vector<std::string>{"9/10"});
    EXPECT_TRUE(target.removed[0].isDeleted());
    ASSERT_EQ(keysOf(source.refreshed), (std::vector<std::string>{"5/7", "9/10"}));
    for (const PlayList& refreshed : source.refreshed)
        EXPECT_GE(refreshed.getLastModified(), before);
    EXPECT_TRUE(source.refreshed[1].isDeleted());
    EXPECT_EQ(log.count(3, "Refresh (force update the play-list to target: PlayList 5:"), 1);
    EXPECT_EQ(log.count(3, "No change in the play-list (PlayList 6:"), 1);
    EXPECT_EQ(log.count(3, "No change in the play-list PlayList 11:"), 1);
}

TEST_F(PlaylistSyncTest, MediaStoreToFilesMirrorsAndWritesWhatDiffers)
{
    source.playlists = {
        playlist(5, "7", 0, {"/a"}),          // same content: left alone
        playlist(6, "8", 0, {"/b", "/c"}),    // content differs: written
        playlist(9, "10", 0, {"/d"}),         // file still carries the desktop's mark: written
        playlist(11, "", 0, {"/e"}),          // no file at all: written
        playlist(15, "16", 0, {}, true),      // deleted, real time: ignored
    };
    target.playlists = {
        playlist(5, "7", 0, {"/a"}),
        playlist(6, "8", 0, {"/c", "/b"}),
        playlist(9, "10", PlayList::LMT_CHANGED_BY_PC, {"/d"}),
        playlist(20, "21", 0, {"/x"}),        // no media-store playlist: deleted
        playlist(-1, "22", 0, {"/y"}),        // unclaimed PC id: deleted
    };
    EXPECT_TRUE(sync.syncPlaylists(source, target, PlaylistSync::SYNC_DEEP | PlaylistSync::SYNC_MIRROR));
    EXPECT_EQ(source.readDeep, std::vector<bool>{true});
    EXPECT_TRUE(source.readOne.empty());
    EXPECT_EQ(keysOf(target.written), (std::vector<std::string>{"6/8", "9/10", "11/"}));
    EXPECT_EQ(keysOf(target.removed), (std::vector<std::string>{"20/21", "-1/22"}));
    for (const PlayList& removed : target.removed)
        EXPECT_TRUE(removed.isDeleted());
    EXPECT_EQ(keysOf(source.refreshed), (std::vector<std::string>{"6/8", "9/10", "11/", "20/21", "-1/22"}));
}

TEST_F(PlaylistSyncTest, MirrorFilesUnkeyedTargetsWhereASlotIsFree)
{
    // The first unkeyed playlist takes the id 0 slot, the second the empty
    // PC id slot, the third is left out; a source playlist with id 0 claims
    // the first, so only the second goes.
    source.playlists = {playlist(0, "-4", 0, {"/a"})};
    target.playlists = {playlist(0, "", 0, {"/x"}), playlist(0, "", 0, {"/y"}), playlist(-2, "", 0, {"/z"})};
    target.playlists[2].setId(0);
    LogCapture log;
    EXPECT_TRUE(sync.syncPlaylists(source, target, PlaylistSync::SYNC_DEEP | PlaylistSync::SYNC_MIRROR));
    ASSERT_EQ(target.removed.size(), 1u);
    EXPECT_EQ(target.removed[0].getItems()[0].getPath(), "/y");
    EXPECT_EQ(log.count(4, "the play-list has neither valid id nor valid pc-id "), 3);
    EXPECT_EQ(log.count(4, "the play-list must be ignored: "), 1);
}

TEST_F(PlaylistSyncTest, TheFirstOfTwoTargetsWithOneIdIsTheCounterpart)
{
    source.playlists = {playlist(5, "7", 0, {"/a"})};
    target.playlists = {playlist(5, "7", 0, {"/a"}), playlist(5, "9", 0, {"/b"})};
    EXPECT_FALSE(sync.syncPlaylists(source, target, PlaylistSync::SYNC_DEEP | PlaylistSync::SYNC_MIRROR));
    EXPECT_TRUE(target.written.empty());
    EXPECT_TRUE(target.removed.empty());
}

TEST(PlaylistSyncChangeTest, HasBeenChangedLooksUpByIdThenPcId)
{
    PlayList sameById = playlist(5, "7", 0, {"/a"});
    PlayList marked = playlist(6, "8", PlayList::LMT_CHANGED_BY_PC, {"/b"});
    PlayList byPcOnly = playlist(-1, "30", 0, {"/c"});
    const std::map<long long, PlayList*> byId{{5, &sameById}, {6, &marked}};
    const std::map<std::string, PlayList*> byPcId{{"7", &sameById}, {"8", &marked}, {"30", &byPcOnly}};
    struct Case {
        const char* what;
        PlayList playlist;
        bool changed;
    };
    const Case cases[] = {
        {"same by id", playlist(5, "7", 0, {"/a"}), false},
        {"differs by id", playlist(5, "7", 0, {"/a", "/a"}), true},
        {"counterpart marked", playlist(6, "8", 0, {"/b"}), true},
        {"unknown PC id, no id match", playlist(40, "-3", 0, {"/c"}), true},
        {"same by PC id", playlist(-1, "30", 0, {"/c"}), false},
        {"differs by PC id", playlist(-1, "30", 0, {"/d"}), true},
        {"PC id marked", playlist(-1, "8", 0, {"/b"}), true},
        {"no counterpart", playlist(41, "42", 0, {"/e"}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaylistSync::hasBeenChanged(c.playlist, byId, byPcId), c.changed) << c.what;
}
