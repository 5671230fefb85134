// The tile page's context menu by group type and selection, its album and
// playlist submenus on the real media database, an album item queueing the
// groups for that album under the album's own name, the keys, Back steps
// and Play.
#include "TileMenusTestSupport.h"

#include "MediaOp.h"
#include "OBLSingleton.h"
#include "OBLTaskQueue.h"
#include "PCCoreDataMgr.h"
#include "PCMediaCollection.h"
#include "PCMediaDatabase.h"
#include "PCMediaFile.h"
#include "PCMusicContent.h"
#include "OBLUserDefaults.h"
#include "PCNavigationCenter.h"

#include <QKeyEvent>

#include <mutex>

using namespace tilemenustest;

void clearLibraryCollections()
{
    const auto collection = PCMediaCollection::sharedPCMediaCollection();
    collection->clearMediaCollection(0);
    collection->clearMediaCollection(1);
}

namespace {

// The application task queue, recording instead of running.
class HeldTaskQueue : public OBLTaskQueue
{
public:
    using OBLTaskQueue::addOperation;
    QString addOperation(const std::shared_ptr<OBLOperation>& operation) override
    {
        const std::scoped_lock lock(m_mutex);
        m_queued.append(operation);
        return QStringLiteral("held-%1").arg(m_queued.size());
    }
    QList<QVariantMap> parameters() const
    {
        const std::scoped_lock lock(m_mutex);
        QList<QVariantMap> list;
        for (const auto& operation : m_queued)
            if (const auto op = std::dynamic_pointer_cast<MediaOp>(operation))
                list.append(op->_dicParam());
        return list;
    }

private:
    mutable std::mutex m_mutex;
    QList<std::shared_ptr<OBLOperation>> m_queued;
};

class RecordingExpander : public PCGroupTileViewDelegate
{
public:
    void groupTileViewExpand(PCGroupTileViewController*, const PCGroupContentPtr& group) override
    {
        expanded.append(group);
    }
    PCGroupContentList expanded;
};

} // namespace

class classicTileMenus : public TileMenusTest
{
};

TEST_F(classicTileMenus, eachGroupTypesMenuFollowsItsEnableTable)
{
    const QString play = text("RightMenu_Play"), toPlaylist = text("RightMenu_AddToPlayList"),
                  info = text("RightMenu_GetSongInformation"), showFile = text("Mac_Menu_ShowFile"),
                  remove = text("RightMenu_Delete"), toAlbum = text("RightMenu_MoveToAlbum"),
                  merge = text("Merge_to"), rename = text("Menu_Rename");
    auto off = [](const QString& title) { return u'(' + title + u')'; };
    struct Case
    {
        const char* name;
        qint64 type;
        QList<int> selected; // of three groups holding 2, 0 and 3 items
        QStringList menu;
    };
    const QList<Case> cases = {
        {"album with items", PCGroupContent::TypeMusicAlbum, {0},
         {play, toPlaylist + u'>', info, off(showFile), remove}},
        {"album without items", PCGroupContent::TypeMusicAlbum, {1},
         {off(play), toPlaylist, off(info), off(showFile), remove}},
        {"playlist", PCGroupContent::TypePlaylist, {2}, {play, toPlaylist + u'>', info, off(showFile), remove}},
        {"recently played, none selected", PCGroupContent::TypeRecentMusic, {},
         {off(play), toPlaylist, off(info), off(showFile), remove}},
        {"gallery album", PCGroupContent::TypeGalleryAlbum, {0}, {toAlbum + u'>', showFile, remove}},
        {"empty gallery album", PCGroupContent::TypeGalleryAlbum, {1}, {off(toAlbum), showFile, remove}},
        {"month", PCGroupContent::TypeGalleryMonth, {2}, {toAlbum + u'>', off(showFile), remove}},
        {"one event of three", PCGroupContent::TypeGalleryEvent, {0}, {merge, off(showFile), rename, remove}},
        {"two events of three", PCGroupContent::TypeGalleryEvent, {0, 2},
         {merge, off(showFile), off(rename), remove}},
        {"every event", PCGroupContent::TypeGalleryEvent, {0, 1, 2},
         {off(merge), off(showFile), off(rename), remove}},
        {"empty event alone", PCGroupContent::TypeGalleryEvent, {1}, {off(merge), off(showFile), rename, remove}},
        {"album of an artist", PCGroupContent::TypeArtistAlbum, {0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.type, {makeGroup(c.type, QStringLiteral("G0"), QStringLiteral("ID-0"), 2),
                      makeGroup(c.type, QStringLiteral("G1"), QStringLiteral("ID-1"), 0),
                      makeGroup(c.type, QStringLiteral("G2"), QStringLiteral("ID-2"), 3)});
        select(c.selected);
        EXPECT_EQ(describe(page->contextMenu().get()), c.menu);
    }
}

TEST_F(classicTileMenus, theAlbumMenuLeavesOutTheOneSelectedAlbumAndAddsToTheChosenOneByName)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const char* albums[][2] = {{"A-1", "Lakes"}, {"A-2", "Peaks"}, {"A-3", "Towns"}};
    PCGroupContentList groups;
    for (const auto& [id, name] : albums) {
        ASSERT_TRUE(media->createPhotoAlbum(QString::fromLatin1(name), QString::fromLatin1(id), 0,
                                            homePath() + u'/' + QString::fromLatin1(name)));
        groups.append(makeGroup(PCGroupContent::TypeGalleryAlbum, QString::fromLatin1(name), QString::fromLatin1(id), 1));
    }
    show(PCGroupContent::TypeGalleryAlbum, groups);

    select({0});
    EXPECT_EQ(page->selectAlbumId(), QStringLiteral("A-1"));
    auto menu = page->albumMenu();
    EXPECT_EQ(describe(menu.get()), (QStringList{text("GALLERY_NEW_ALBUM"), "-", "Peaks", "Towns"}));
    const QAction* peaks = item(menu.get(), QStringLiteral("Peaks"));
    ASSERT_TRUE(peaks);
    EXPECT_EQ(peaks->data().toMap().value(QStringLiteral("tag")).toInt(), 1001);
    EXPECT_EQ(peaks->data().toMap().value(QStringLiteral("object")).toString(), QStringLiteral("A-2"));

    select({0, 1});
    EXPECT_TRUE(page->selectAlbumId().isEmpty());
    EXPECT_EQ(describe(page->albumMenu().get()),
              (QStringList{text("GALLERY_NEW_ALBUM"), "-", "Lakes", "Peaks", "Towns"}));

    // Choosing an album queues the selected groups for it, named as the
    // database names it; so do the two-argument adds themselves.
    const auto queue = std::make_shared<HeldTaskQueue>();
    OBLSingleton<OBLTaskQueue>::replace(queue);
    select({0});
    auto chosen = page->albumMenu();
    item(chosen.get(), QStringLiteral("Towns"))->trigger();
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    operation->addGalleryToAlbum(QVariantList{QVariantMap{{QStringLiteral("PC_Media_ID"), QStringLiteral("p")}}},
                                 QStringLiteral("A-2"));
    operation->addGalleryGroupToAlbum(QVariantList{}, QStringLiteral("no-such-album"));
    const QList<QVariantMap> queued = queue->parameters();
    ASSERT_EQ(queued.size(), 3);
    EXPECT_EQ(queued[0].value(QStringLiteral("albumID")).toString(), QStringLiteral("A-3"));
    EXPECT_EQ(queued[0].value(QStringLiteral("albumName")).toString(), QStringLiteral("Towns"));
    const QVariantList sent = queued[0].value(QStringLiteral("galleryGroupArray")).toList();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].toMap().value(QStringLiteral("PC_Group_ID")).toString(), QStringLiteral("A-1"));
    EXPECT_EQ(queued[1].value(QStringLiteral("albumName")).toString(), QStringLiteral("Peaks"));
    EXPECT_TRUE(queued[1].contains(QStringLiteral("galleryArray")));
    // An unknown album has no name: the task logs and ignores it.
    EXPECT_TRUE(queued[2].value(QStringLiteral("albumName")).toString().isNull());
    OBLSingleton<OBLTaskQueue>::reset();
}

TEST_F(classicTileMenus, thePlaylistMenuLeavesOutTheSelectedPlaylist)
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const QString road = media->insertIntoPlaylist(QStringLiteral("P-1"), QStringLiteral("Road"),
                                                   PCMediaDatabase::defaultRootID, 0, {});
    media->insertIntoPlaylist(QStringLiteral("P-2"), QStringLiteral("Hits"), PCMediaDatabase::defaultRootID, 0, {});
    show(PCGroupContent::TypePlaylist, {makeGroup(PCGroupContent::TypePlaylist, QStringLiteral("Road"), road, 1),
                                        makeGroup(PCGroupContent::TypePlaylist, QStringLiteral("Hits"),
                                                  QStringLiteral("P-2"), 1)});
    select({0});
    EXPECT_EQ(describe(page->playlistMenu().get()), (QStringList{text("RightMenu_AddPlayList"), "-", "Hits"}));
    select({0, 1});
    EXPECT_EQ(describe(page->playlistMenu().get()),
              (QStringList{text("RightMenu_AddPlayList"), "-", "Road", "Hits"}));
    // No phone with a storage: no phone menu.
    EXPECT_EQ(page->phoneMenu(), nullptr);
}

TEST_F(classicTileMenus, aRightClickSelectsAnUnselectedTileAloneAndBuildsItsMenu)
{
    show(PCGroupContent::TypeGalleryEvent,
         {makeGroup(PCGroupContent::TypeGalleryEvent, QStringLiteral("G0"), QStringLiteral("ID-0"), 2),
          makeGroup(PCGroupContent::TypeGalleryEvent, QStringLiteral("G1"), QStringLiteral("ID-1"), 2),
          makeGroup(PCGroupContent::TypeGalleryEvent, QStringLiteral("G2"), QStringLiteral("ID-2"), 2)});
    select({0, 1});
    ASSERT_TRUE(until([&] { return page->tileAt(2) != nullptr; }));
    page->tileViewRightClicked(page->tileAt(1), nullptr); // inside the selection: kept
    EXPECT_EQ(page->tileArrayController()->selectedObjects().size(), 2);
    ASSERT_TRUE(page->lastContextMenu());
    EXPECT_FALSE(item(page->lastContextMenu(), text("Menu_Rename"))->isEnabled());
    page->tileViewRightClicked(page->tileAt(2), nullptr);
    EXPECT_EQ(shownNames().at(2), page->tileArrayController()->selectedObjects().value(0)->groupName());
    EXPECT_EQ(page->tileArrayController()->selectedObjects().size(), 1);
    EXPECT_TRUE(item(page->lastContextMenu(), text("Menu_Rename"))->isEnabled());

    // A menu that outlives its page does nothing when used.
    std::unique_ptr<QMenu> menu = page->contextMenu();
    page.reset();
    item(menu.get(), text("Merge_to"))->trigger();
}

TEST_F(classicTileMenus, returnOpensTheFirstSelectedGroupAndOtherKeysAreLeftToTheGrid)
{
    RecordingExpander expander;
    page->setGroupTileViewDelegate(&expander);
    show(PCGroupContent::TypeMusicAlbum, {makeGroup(PCGroupContent::TypeMusicAlbum, QStringLiteral("G0"), "ID-0", 1),
                                          makeGroup(PCGroupContent::TypeMusicAlbum, QStringLiteral("G1"), "ID-1", 1)});
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(page->collectionViewKeyDown(&enter)); // nothing selected: handled all the same
    EXPECT_TRUE(expander.expanded.isEmpty());
    select({1, 0});
    EXPECT_TRUE(page->collectionViewKeyDown(&enter));
    ASSERT_EQ(expander.expanded.size(), 1);
    EXPECT_EQ(expander.expanded.first()->groupName(), QStringLiteral("G0"));
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_FALSE(page->collectionViewKeyDown(&letter));
    page->setGroupTileViewDelegate(nullptr);
}

TEST_F(classicTileMenus, thePageDropsItsBackStepsWhenDeactivatedRestoredOrDestroyed)
{
    const auto navigation = PCNavigationCenter::sharedPCNavigationCenter();
    navigation->removeAllActions();
    const std::function<void(PCGroupTileViewController&)> ends[] = {
        [](PCGroupTileViewController& tiles) { tiles.deactivate(); },
        [](PCGroupTileViewController& tiles) { tiles.restoreView(); },
    };
    for (const auto& end : ends) {
        navigation->registerUndo(page.get(), [] {});
        navigation->endUndoGrouping();
        ASSERT_TRUE(navigation->canUndo());
        end(*page);
        EXPECT_FALSE(navigation->canUndo());
    }
    navigation->registerUndo(page.get(), [] {});
    navigation->endUndoGrouping();
    page.reset();
    EXPECT_FALSE(navigation->canUndo());
}

TEST_F(classicTileMenus, playWithNothingSelectedPlaysEveryGroupInArrangedOrder)
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const char* songs[][2] = {{"s-1", "Blue"}, {"s-2", "Red"}, {"s-3", "Blue"}};
    for (const auto& [id, album] : songs) {
        PCMediaFields fields;
        fields.mediaID = QString::fromLatin1(id);
        fields.mediaClass = QStringLiteral("object.item.audioItem.musicTrack");
        fields.mediaPath = homePath() + u'/' + QString::fromLatin1(id) + QStringLiteral(".mp3");
        fields.mediaName = QString::fromLatin1(id);
        fields.mediaAlbum = QString::fromLatin1(album);
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        ASSERT_TRUE(store->insertNewObject(fields));
    }
    ASSERT_TRUE(store->save(nullptr, nullptr));
    show(PCGroupContent::TypeMusicAlbum, {makeGroup(PCGroupContent::TypeMusicAlbum, QStringLiteral("Red"), {}, 1),
                                          makeGroup(PCGroupContent::TypeMusicAlbum, QStringLiteral("Blue"), {}, 2)});
    Posted posted({QStringLiteral("PC_NOTIFICATION_PLAYMUSIC")});
    auto played = [&] {
        QStringList ids;
        const auto request = std::any_cast<QVariant>(posted.entries.takeLast().second).toMap();
        for (const auto& song : request.value(QStringLiteral("MusicPlaylist")).value<PCMediaOperation::PlayList>())
            ids.append(song->musicUUID());
        return ids;
    };
    page->playMedia();
    ASSERT_EQ(posted.entries.size(), 1);
    EXPECT_EQ(played(), (QStringList{"s-2", "s-1", "s-3"}));
    select({1});
    page->playMedia();
    ASSERT_EQ(posted.entries.size(), 1);
    EXPECT_EQ(played(), (QStringList{"s-1", "s-3"}));
}

TEST_F(classicTileMenus, sendingAnEventFromItsIndicatorFirstShowsTheCopyNoticeUnlessSwitchedOff)
{
    show(PCGroupContent::TypeGalleryEvent, {makeGroup(PCGroupContent::TypeGalleryEvent, QStringLiteral("Rome"), "E-1",
                                                      1, PCGroupContent::MapNotOnPhone)});
    ASSERT_TRUE(until([&] { return page->tileAt(0) != nullptr; }));
    const QString notice = text("Gallery_Event_Copy_Body");
    presenter->answer(notice, 1);
    page->tileViewItemAddToDevice(page->tileAt(0));
    EXPECT_EQ(shownKeys(), QStringList{notice});
    EXPECT_FALSE(OBLUserDefaults::objectForKey(QStringLiteral("Event_SENDTOPHONE")).isValid());
    // Ticked once, the notice stays away.
    presenter->tickKeys = {notice};
    page->tileViewItemAddToDevice(page->tileAt(0));
    EXPECT_EQ(OBLUserDefaults::objectForKey(QStringLiteral("Event_SENDTOPHONE")).toInt(), 1);
    page->tileViewItemAddToDevice(page->tileAt(0));
    EXPECT_EQ(shownKeys(), (QStringList{notice, notice}));
    OBLUserDefaults::removeObject(QStringLiteral("Event_SENDTOPHONE"));
}
