#include "LogCapture.h"
#include "PlayList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using com_pavex_ruv::isUnknownPcId;
using com_pavex_ruv::PlayList;
using com_pavex_ruv::PlayListItem;

namespace {

PlayList deepList(long long id, const std::string& pcId, const std::vector<std::string>& paths,
                  const std::string& name = "Road")
{
    PlayList list(id, name, 0, true, pcId, false);
    long long itemId = 100;
    for (const std::string& path : paths)
        list.addItem(itemId++, path);
    return list;
}

std::vector<std::string> pathsOf(const std::vector<PlayListItem>& items)
{
    std::vector<std::string> paths;
    for (const PlayListItem& item : items)
        paths.push_back(item.getPath());
    return paths;
}

} // namespace

TEST(PlayListTest, TellsUnknownPcIds)
{
    for (const char* unknown : {"", "-1", "-7abc", " -2"})
        EXPECT_TRUE(isUnknownPcId(unknown)) << unknown;
    for (const char* known : {"0", "12", "7x", "abc", "{a-b}"})
        EXPECT_FALSE(isUnknownPcId(known)) << known;
}

TEST(PlayListTest, ComparesIdentityThenContent)
{
    struct Case {
        const char* what;
        PlayList left;
        PlayList right;
        bool equal;
    };
    const Case cases[] = {
        {"ids without media-store id", deepList(0, "5", {"/a"}), deepList(-5, "5", {"/a"}), true},
        {"one known PC id", deepList(7, "", {"/a"}), deepList(7, "12", {"/a"}), false},
        {"different ids", deepList(7, "5", {"/a"}), deepList(8, "5", {"/a"}), false},
        {"one known id", deepList(7, "5", {"/a"}), deepList(0, "5", {"/a"}), false},
        {"absent PC ids", deepList(7, "-1", {"/a"}), deepList(7, "-3", {"/a"}), true},
        {"different known PC ids", deepList(7, "1", {"/a"}), deepList(7, "2", {"/a"}), false},
        {"item order", deepList(7, "5", {"/a", "/b"}), deepList(7, "5", {"/b", "/a"}), false},
        {"item count", deepList(7, "5", {"/a"}), deepList(7, "5", {"/a", "/a"}), false},
        {"names", deepList(7, "5", {"/a"}, "Road"), deepList(7, "5", {"/a"}, "Rail"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal) << c.what;
        EXPECT_EQ(c.left != c.right, !c.equal) << c.what;
    }
}

TEST(PlayListTest, ItemIdsTimesAndDeletionTakeNoPartInEquality)
{
    PlayList left = deepList(7, "5", {"/a", "/b"});
    PlayList right = deepList(7, "5", {"/a", "/b"});
    right.getItems()[0].setId(9);
    right.setLastModified(1234);
    right.markDeleted(true);
    EXPECT_TRUE(left == right);
}

TEST(PlayListTest, RefusesToCompareShallowPlaylists)
{
    const PlayList deep = deepList(7, "5", {"/a"});
    const PlayList shallow(7, "Road", 0, false, "5", false);
    LogCapture log;
    EXPECT_FALSE(deep == shallow);
    EXPECT_FALSE(shallow == deep);
    EXPECT_EQ(log.countMessage(4, "We cannot compare the non deep playlists"), 2);
    EXPECT_FALSE(deepList(7, "5", {"/a"}, "Road") == deepList(7, "5", {"/a"}, "Rail"));
    EXPECT_EQ(log.countMessage(4, "the names are different"), 1);
}

TEST(PlayListTest, OrdersByIdThenNameThenItems)
{
    const PlayList shallow(7, "A", 0, false, "5", false);
    EXPECT_TRUE(deepList(7, "5", {}) < deepList(8, "5", {}));
    EXPECT_FALSE(deepList(8, "5", {}) < deepList(7, "5", {}));
    EXPECT_FALSE(shallow < deepList(7, "5", {}, "B"));
    EXPECT_TRUE(deepList(7, "5", {"/z"}, "A") < deepList(7, "5", {"/a"}, "B"));
    EXPECT_FALSE(deepList(7, "5", {"/a"}, "B") < deepList(7, "5", {"/z"}, "A"));
    EXPECT_TRUE(deepList(7, "5", {"/a"}) < deepList(7, "5", {"/b"}));
    EXPECT_TRUE(deepList(7, "5", {"/a"}) < deepList(7, "5", {"/a", "/a"}));
    EXPECT_FALSE(deepList(7, "5", {"/a"}) < deepList(7, "5", {"/a"}));
    // A deep playlist on the left goes on to the names, whatever the other's depth.
    EXPECT_TRUE(deepList(7, "5", {}, "A") < PlayList(7, "B", 0, false, "5", false));
}

TEST(PlayListTest, GetExclusiveItemsKeepsTheSharedItemsInOwnOrder)
{
    const PlayList list = deepList(7, "5", {"/a", "/b", "/a"});
    const std::vector<PlayListItem> shared = list.getExclusiveItems({PlayListItem(1, "/a")});
    EXPECT_EQ(pathsOf(shared), (std::vector<std::string>{"/a", "/a"}));
    EXPECT_EQ(shared[1].getId(), 102);
    EXPECT_TRUE(list.getExclusiveItems({}).empty());
}

TEST(PlayListTest, WritesItsLogText)
{
    EXPECT_EQ(deepList(12, "5", {"/a", "/b"}).toString(),
              "PlayList 12: 'Road' pcid: 5 with 2 items changed at 0 deleted: no deep:yes");
    EXPECT_EQ(PlayList(-1, "Old", -1, false, "", true).toString(),
              "PlayList -1: 'Old' pcid:  with 0 items changed at -1 deleted: yes deep:no");
}
