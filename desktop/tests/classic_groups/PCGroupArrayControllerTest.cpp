// The group list of the older window tree over a real media store: music
// groups from one pass of the songs, the search while building and by
// searchMedia, the sort of every order type, the content states moved by
// the dirty notifications, and the gallery's albums and events.
#include "OBLAutoEvent.h"
#include "ClassicGroupsTestSupport.h"

#include "HubrixNotifications.h"
#include "OBLEventManager.h"
#include "OBLNotificationCenter.h"
#include "PCGroupArrayController.h"
#include "PCMediaFile.h"
#include "TemporaryEventStore.h"

#include <QStringList>

using namespace classicgroups;

namespace {

QStringList namesOf(const PCGroupContentList& groups)
{
    QStringList names;
    for (const PCGroupContentPtr& group : groups)
        names.append(group->groupName());
    return names;
}

PCGroupContentPtr findGroup(const PCGroupContentList& groups, const QString& name)
{
    for (const PCGroupContentPtr& group : groups) {
        if (group->groupName() == name)
            return group;
    }
    return nullptr;
}

void postDirty(const char* name, int state)
{
    OBLNotificationCenter::defaultCenter()->post(OBLNotification::make(QString::fromLatin1(name), state));
}

} // namespace

class classicGroupArray : public GroupsHomeTest
{
protected:
    void SetUp() override
    {
        GroupsHomeTest::SetUp();
        addSong({QStringLiteral("s1"), QStringLiteral("Abba"), QStringLiteral("ABBA"), QStringLiteral("Pop"), 10, 2, 2, true});
        addSong({QStringLiteral("s2"), QStringLiteral("Abba"), QStringLiteral("ABBA"), QStringLiteral("Pop"), 30, 3, 1, false});
        addSong({QStringLiteral("s3"), QStringLiteral("Cab"), QStringLiteral("Calloway"), QStringLiteral("Jazz"), 20, 5, 1, true});
        addSong({QStringLiteral("s4"), QStringLiteral("Dune"), QStringLiteral("ABBA"), QStringLiteral("Pop"), 5, 0, 1, false});
        // No album: in no album group, still in its artist's and genre's.
        addSong({QStringLiteral("s5"), QString(), QStringLiteral("Calloway"), QStringLiteral("Jazz"), 1, 1, 1, false});
        save();
    }
};

TEST_F(classicGroupArray, musicGroupsComeFromTheSongsWithTheNewestMemberLeading)
{
    PCGroupArrayController controller;
    controller.setGroupOrderType(16);

    controller.reloadGroup(PCGroupContent::TypeMusicAlbum);
    EXPECT_EQ(namesOf(controller.musicAlbumArray()).size(), 3);
    const PCGroupContentPtr abba = findGroup(controller.content(), QStringLiteral("Abba"));
    ASSERT_TRUE(abba);
    EXPECT_EQ(abba->groupType(), PCGroupContent::TypeMusicAlbum);
    EXPECT_EQ(abba->groupContensCount(), 2);
    EXPECT_EQ(abba->groupPlayCounts(), 5);
    EXPECT_EQ(abba->groupAlbums(), 1);
    EXPECT_EQ(abba->groupArtist(), QStringLiteral("ABBA"));
    EXPECT_EQ(abba->groupModifyDate(), 1'600'000'030); // s2, the newest
    EXPECT_EQ(abba->groupKeyword(), 16);
    EXPECT_EQ(abba->groupDescription(), QStringLiteral("2 Songs"));
    EXPECT_EQ(abba->groupThumbnails().size(), 3);
    EXPECT_EQ(abba->groupMapStatus(), PCGroupContent::MapNoPhone);

    controller.reloadGroup(PCGroupContent::TypeGenre);
    const PCGroupContentPtr jazz = findGroup(controller.content(), QStringLiteral("Jazz"));
    ASSERT_TRUE(jazz);
    EXPECT_EQ(jazz->groupContensCount(), 2);
    EXPECT_EQ(jazz->groupAlbums(), 1); // the song without album counts for none
    EXPECT_EQ(jazz->groupModifyDate(), 1'600'000'020);

    controller.reloadGroup(PCGroupContent::TypeArtist);
    const PCGroupContentPtr artist = findGroup(controller.content(), QStringLiteral("ABBA"));
    ASSERT_TRUE(artist);
    EXPECT_EQ(artist->groupArtist(), QStringLiteral("ABBA"));
    EXPECT_EQ(artist->groupContensCount(), 3);
    EXPECT_EQ(artist->groupAlbums(), 2);
    EXPECT_EQ(artist->groupPlayCounts(), 5);
    EXPECT_EQ(controller.contentMusicArtistType(), PCGroupArrayController::StateClean);
}

TEST_F(classicGroupArray, searchFindsNamesHoldingTheTextWithoutRegardToCase)
{
    PCGroupArrayController controller;
    controller.setKeyString(QStringLiteral("ab"));
    controller.reloadGroup(PCGroupContent::TypeMusicAlbum);
    QStringList shown = namesOf(controller.content());
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Abba"), QStringLiteral("Cab")}));
    EXPECT_EQ(controller.musicAlbumArray().size(), 3) << "the cache keeps every built group";

    controller.searchMedia(QStringLiteral("AB"));
    shown = namesOf(controller.content());
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Abba"), QStringLiteral("Cab")}));
    controller.searchMedia(QString());
    EXPECT_TRUE(controller.content().isEmpty());

    controller.setKeyString(QString());
    controller.refreshGroups();
    EXPECT_EQ(controller.content().size(), 3);
}

TEST_F(classicGroupArray, everyOrderTypeSortsByItsKeys)
{
    PCGroupArrayController controller;
    auto group = [](const char* name, qint64 created, qint64 modified, qint64 count, const char* artist,
                    qint64 duration, qint64 albums, qint64 plays) {
        auto made = std::make_shared<PCGroupContent>();
        made->setGroupType(PCGroupContent::TypeArtist);
        made->setGroupName(QString::fromLatin1(name));
        made->setGroupCreateDate(created);
        made->setGroupModifyDate(modified);
        made->setGroupContensCount(count);
        made->setGroupArtist(QString::fromLatin1(artist));
        made->setGroupDuration(duration);
        made->setGroupAlbums(albums);
        made->setGroupPlayCounts(plays);
        return made;
    };
    const PCGroupContentList groups{group("beta", 2, 1, 5, "x", 10, 1, 0), group("Alpha", 2, 3, 5, "Y", 30, 2, 9),
                                    group("gamma", 1, 2, 7, "y", 20, 2, 9), group("delta", 3, 2, 1, "X", 20, 3, 1)};
    controller.setContent(groups);
    struct Case
    {
        qint64 orderType;
        QStringList arranged;
    };
    const Case cases[] = {
        {1, {"delta", "Alpha", "beta", "gamma"}},  {2, {"gamma", "Alpha", "beta", "delta"}},
        {3, {"delta", "beta", "Alpha", "gamma"}},  {4, {"gamma", "Alpha", "beta", "delta"}},
        {6, {"Alpha", "beta", "delta", "gamma"}},  {7, {"Alpha", "delta", "gamma", "beta"}},
        {11, {"beta", "delta", "Alpha", "gamma"}}, {12, {"Alpha", "delta", "gamma", "beta"}},
        {14, {"delta", "Alpha", "gamma", "beta"}}, {17, {"Alpha", "gamma", "delta", "beta"}},
        // No sort of its own: the previous one stays.
        {5, {"Alpha", "gamma", "delta", "beta"}},  {10, {"Alpha", "beta", "delta", "gamma"}},
        {16, {"gamma", "Alpha", "beta", "delta"}}, {20, {"Alpha", "delta", "gamma", "beta"}},
    };
    for (const Case& c : cases) {
        // Type 3 sorts by creation date only: equal dates keep the content's order.
        controller.reorderGroup(c.orderType);
        EXPECT_EQ(namesOf(controller.arrangedObjects()), c.arranged) << "order type " << c.orderType;
        EXPECT_EQ(controller.arrangedObjects().first()->groupKeyword(), c.orderType);
    }
}

TEST_F(classicGroupArray, dirtyNotificationsMoveOnlyBuiltStates)
{
    struct Case
    {
        int before;
        int posted;
        int after;
    };
    const Case cases[] = {{0, 3, 0}, {1, 3, 1}, {2, 3, 3}, {3, 1, 1}, {2, 1, 1}, {3, 3, 3}};
    for (const Case& c : cases) {
        PCGroupArrayController controller;
        controller.setContentMusicAlbumType(c.before);
        controller.setContentGalleryAlbumType(c.before);
        postDirty(PC_NOTIFICATION_MUSICDIRTY, c.posted);
        EXPECT_EQ(controller.contentMusicAlbumType(), c.after) << c.before << " + " << c.posted;
        EXPECT_EQ(controller.contentGalleryAlbumType(), c.before) << "the music notification leaves the gallery";
        postDirty(PC_NOTIFICATION_GALLERYDIRTY, c.posted);
        EXPECT_EQ(controller.contentGalleryAlbumType(), c.after);
    }
}

TEST_F(classicGroupArray, aCleanCacheIsShownUnchangedUntilARebuildIsAsked)
{
    PCGroupArrayController controller;
    controller.setContentMusicAlbumType(PCGroupArrayController::StateClean);
    controller.reloadGroup(PCGroupContent::TypeMusicAlbum); // the first reload rebuilds whatever the state
    ASSERT_EQ(controller.content().size(), 3);

    addSong({QStringLiteral("s6"), QStringLiteral("Eden"), QStringLiteral("E"), QStringLiteral("Pop")});
    save();
    controller.reloadGroup(PCGroupContent::TypeMusicAlbum);
    EXPECT_EQ(controller.content().size(), 3);
    controller.refreshMapStatusToClean(PCGroupContent::TypeMusicAlbum);
    postDirty(PC_NOTIFICATION_MUSICDIRTY, 3);
    controller.reloadGroup(PCGroupContent::TypeMusicAlbum);
    EXPECT_EQ(controller.content().size(), 3) << "a map refresh rebuilds nothing";
    EXPECT_EQ(controller.contentMusicAlbumType(), PCGroupArrayController::StateClean);
    postDirty(PC_NOTIFICATION_MUSICDIRTY, 1);
    controller.reloadGroup(PCGroupContent::TypeMusicAlbum);
    EXPECT_EQ(controller.content().size(), 4);
}

TEST_F(classicGroupArray, anArtistWithoutSongsLeavesTheListOnRefresh)
{
    PCGroupArrayController controller;
    controller.reloadGroup(PCGroupContent::TypeArtist);
    ASSERT_TRUE(findGroup(controller.content(), QStringLiteral("Calloway")));
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (const PCMediaFilePtr& song :
         store->fetchMediaFiles(nullptr, VLPredicate::equal(QStringLiteral("mediaArtist"), QStringLiteral("Calloway"))))
        store->deleteMediaFile(nullptr, song, true);
    save();
    controller.refreshGroup(QStringLiteral("Calloway"));
    EXPECT_FALSE(findGroup(controller.content(), QStringLiteral("Calloway")));
    EXPECT_TRUE(findGroup(controller.content(), QStringLiteral("ABBA")));
}

TEST_F(classicGroupArray, anEmptyAlbumIsDroppedAndAnEmptyEventKept)
{
    addPhoto(QStringLiteral("p1"), QStringLiteral("one.jpg"));
    save();
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    ASSERT_TRUE(database->createPhotoAlbum(QStringLiteral("Holiday"), QStringLiteral("album-1"), 0,
                                           homePath() + QStringLiteral("/Holiday")));
    ASSERT_TRUE(database->insertPhotoAlbumIDs(QStringLiteral("p1"), QStringLiteral("one.jpg"), QStringLiteral("album-1")));
    ASSERT_TRUE(database->createPhotoAlbum(QStringLiteral("Nothing"), QStringLiteral("album-2"), 0,
                                           homePath() + QStringLiteral("/Nothing")));

    PCGroupArrayController controller;
    controller.reloadGroup(PCGroupContent::TypeGalleryAlbum);
    ASSERT_EQ(namesOf(controller.content()), QStringList{QStringLiteral("Holiday")});
    EXPECT_EQ(controller.content().first()->groupUUID(), QStringLiteral("album-1"));
    EXPECT_EQ(controller.content().first()->groupContensCount(), 1);
    controller.refreshGroup(QStringLiteral("album-1"));
    EXPECT_EQ(controller.content().size(), 1);

    TemporaryEventStore events;
    ASSERT_TRUE(events.addEvent(QStringLiteral("event-empty"), {}, QStringLiteral("Quiet day")));
    controller.reloadGroup(PCGroupContent::TypeGalleryEvent);
    ASSERT_EQ(controller.content().size(), 1);
    EXPECT_EQ(controller.content().first()->groupUUID(), QStringLiteral("event-empty"));
    EXPECT_EQ(controller.content().first()->groupThumbnails().size(), 3);

    // Of two UUIDs only one is cached: that one goes, the other is ignored.
    controller.removeGroup({QStringLiteral("event-unknown"), QStringLiteral("event-empty")});
    EXPECT_TRUE(controller.galleryTimeArray().isEmpty());
    OBLEventManager::sharedOBLEventManager()->close();
}

namespace {
// The live timeline's grouping of a month's pictures, kept in the same store.
class MonthEvent : public OBLAutoEvent
{
public:
    MonthEvent() { setType(OBLEvent::Month); }
};
} // namespace

TEST_F(classicGroupArray, theTimelinesDayMonthAndYearGroupingsAreNotListedAsEvents)
{
    TemporaryEventStore events;
    ASSERT_TRUE(events.addEvent(QStringLiteral("event-auto"), {}, QStringLiteral("Harbour")));
    ASSERT_TRUE(events.addEvent<MonthEvent>(QStringLiteral("event-month"), {}, QStringLiteral("October")));

    PCGroupArrayController controller;
    controller.reloadGroup(PCGroupContent::TypeGalleryEvent);
    ASSERT_EQ(controller.content().size(), 1);
    EXPECT_EQ(controller.content().first()->groupUUID(), QStringLiteral("event-auto"));
    // Nor does a new one join the list.
    controller.addGroup(QStringLiteral("event-month"));
    for (const PCGroupContentPtr& group : controller.content())
        EXPECT_NE(group->groupUUID(), QStringLiteral("event-month"));
    OBLEventManager::sharedOBLEventManager()->close();
}

TEST_F(classicGroupArray, aPlaylistCountsOnlyTheSongsStillInTheLibrary)
{
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    const QString playlistID = database->insertIntoPlaylist(QStringLiteral("pl-1"), QStringLiteral("Mix"),
                                                            PCMediaDatabase::defaultRootID, 0);
    ASSERT_FALSE(playlistID.isEmpty());
    for (const char* song : {"s1", "s3", "gone"})
        database->addMediaToPlaylist(QString::fromLatin1(song), playlistID);

    PCGroupArrayController controller;
    controller.reloadGroup(PCGroupContent::TypePlaylist);
    ASSERT_EQ(controller.content().size(), 1);
    const PCGroupContentPtr mix = controller.content().first();
    EXPECT_EQ(mix->groupName(), QStringLiteral("Mix"));
    EXPECT_EQ(mix->groupUUID(), playlistID);
    EXPECT_EQ(mix->groupContensCount(), 2);
    EXPECT_EQ(mix->groupPlayCounts(), 7);
    EXPECT_EQ(mix->groupDescription(), QStringLiteral("2 Songs"));
    EXPECT_EQ(mix->groupThumbnails().size(), 3);
    EXPECT_EQ(mix->groupMapStatus(), PCGroupContent::MapNoPhone);
}
