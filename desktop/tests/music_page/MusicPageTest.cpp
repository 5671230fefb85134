// The music page over a real store, media database and the tab bar's shared
// library lists: the grouping each view path shows, the group button, the
// empty views, search, the notifications, the context menu and its
// playlist submenus, and leaving the page.
#include "DCCollectionView.h"
#include "OBLLocalization.h"
#include "OBLNotification.h"
#include "OBLNotificationCenter.h"
#include "PCMediaEmptyLibraryViewController.h"
#include "PCMusicPlaylist.h"
#include "PCPopupMenu.h"
#include "PCPopupMenuButton.h"
#include "PCPopupMenuView.h"
#include "CustomMenu.h"
#include "QVArtistsCVDataSource.h"
#include "QVArtistsCellViewController.h"
#include "QVDeviceIndicatorImageView.h"
#include "QVCollectionViewController.h"
#include "QVGenreCVDataSource.h"
#include "QVGenreCVUILogic.h"
#include "QVMainTabBarViewController.h"
#include "QVMediaSelectionCenter.h"
#include "QVMusicPasteboard.h"
#include "QVMusicUniversalDataSource.h"
#include "QVMusicViewController.h"
#include "PCMapPool.h"
#include "QVSongViewController.h"
#include "QVTableView.h"
#include "MessageBody.h"
#include "OBLOperationQueue.h"
#include "OBLTaskQueue.h"
#include "QueueTestSupport.h"
#include "routing/RoutingTestSupport.h"

#include <QKeyEvent>

#include <QLabel>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

using namespace routingtest;

namespace {

// Counts the reports that reach the page.
class CountingMusicPage : public QVMusicViewController
{
public:
    std::atomic<int> reports{0};
    void queryResultUpdated(QVCollectionViewDataSource* dataSource) override
    {
        ++reports;
        QVMusicViewController::queryResultUpdated(dataSource);
    }
    void queryEnded(QVCollectionViewDataSource* dataSource) override
    {
        ++reports;
        QVMusicViewController::queryEnded(dataSource);
    }
};

} // namespace

class musicPage : public RoutingTest
{
protected:
    void SetUp() override
    {
        RoutingTest::SetUp();
        // The window's view is loaded to hold the tab bar: no phone watching.
        QVMainViewController::setMonitorsDevicesOnLoad(false);
        tabBar = OBLViewController::make<QVMainTabBarViewController>();
        tabBar->view();
        mainView->setLeftOrTopVC(tabBar);
        ASSERT_TRUE(universal());
        QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->clearSelection();
    }

    void TearDown() override
    {
        if (page)
            page->viewCtrlWillDisappear();
        page.reset();
        split()->setCenterVC(OBLViewController::make<OBLViewController>());
        QVMusicViewController::waitForBackgroundWork();
        RoutingTest::TearDown();
        QVMainViewController::setMonitorsDevicesOnLoad(true);
    }

    std::shared_ptr<QVMusicUniversalDataSource> universal() const { return tabBar->universalDS(); }

    // A small library: two artists, three albums, two genres.
    void addLibrary()
    {
        addRecords({song(QStringLiteral("S1"), QStringLiteral("Ada"), QStringLiteral("Blue"), QStringLiteral("Jazz")),
                    song(QStringLiteral("S2"), QStringLiteral("Ada"), QStringLiteral("Green"), QStringLiteral("Jazz")),
                    song(QStringLiteral("S3"), QStringLiteral("Bob"), QStringLiteral("Red"), QStringLiteral("Rock"))});
    }

    // Shows the path's grouping on a new page, its grid's query ended.
    std::shared_ptr<QVMusicViewController> show(const QString& level2Value = {})
    {
        if (!page) {
            page = OBLViewController::make<CountingMusicPage>();
            page->view()->resize(900, 600);
            split()->setCenterVC(page);
        }
        const QString path = level2Value.isEmpty()
                                 ? QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil")
                                 : QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil,QVVP_L2,64,%1").arg(level2Value);
        paths()->resetCurrentViewPath(path, false);
        EXPECT_TRUE(page->setViewPath());
        settle();
        return page;
    }

    // Until the shown grid's query has ended and its reports are handled.
    void settle()
    {
        const auto ended = [this] {
            if (page->currentGroupType() == QVMusicViewController::GroupSongs)
                return true;
            QVCollectionViewController* grid = page->collectionVC();
            return grid && grid->dataSource() && grid->dataSource()->status() == 2;
        };
        EXPECT_TRUE(spinUntil(ended));
        // And the shared lists built behind it, which report too.
        if (QVCollectionViewController* grid = page->collectionVC(); grid && grid->dataSource())
            grid->dataSource()->queue()->waitUntilAllOperationsAreFinished();
        drainMainThread();
    }

    QString title() const { return page->groupButn()->text(); }
    int gridCount() const { return int(page->collectionVC()->collectionView()->contentArray().size()); }

    std::shared_ptr<QVMainTabBarViewController> tabBar;
    std::shared_ptr<CountingMusicPage> page;
};

TEST_F(musicPage, eachViewPathShowsItsGroupingAndMarksItInTheMenu)
{
    addLibrary();
    struct Case
    {
        const char* value;
        int type;
        int items; // groups in the grid; -1 for the songs page
        const char* title;
    };
    const Case cases[] = {
        {"", 0, 2, "Artists (2)"},
        {"Category_MusicArtist", 0, 2, "Artists (2)"},
        {"Category_MusicAlbum", 1, 3, "Albums (3)"},
        {"Category_MusicGenre", 4, 2, "Genres (2)"},
        {"Category_MusicPlaylist", 3, 0, "Playlists (0)"},
        {"Category_Unknown", 0, 2, "Artists (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        show(QString::fromLatin1(c.value));
        EXPECT_EQ(page->currentGroupType(), c.type);
        ASSERT_TRUE(page->collectionVC());
        EXPECT_EQ(gridCount(), c.items);
        EXPECT_EQ(title(), QString::fromLatin1(c.title));
        for (QAction* item : page->groupMenu()->actions()) {
            const PCPopupMenuView* itemView = CustomMenu::menuItemView(item);
            ASSERT_TRUE(itemView);
            EXPECT_EQ(itemView->isSelected(), item->data().toInt() == c.type);
        }
        if (*c.value) {
            EXPECT_EQ(paths()->categoryForMusic(), QString::fromLatin1(c.value));
        }
    }
}

TEST_F(musicPage, theButtonNamesArtistsBeforeAnythingIsShown)
{
    page = OBLViewController::make<CountingMusicPage>();
    page->view();
    EXPECT_EQ(title(), QStringLiteral("Artists"));
    EXPECT_EQ(page->groupMenu()->actions().size(), 5);
}

TEST_F(musicPage, choosingAGroupingGoesThroughTheViewPathAndTheShownOneChangesNothing)
{
    addLibrary();
    show(QStringLiteral("Category_MusicAlbum"));
    const QVCollectionViewController* albums = page->collectionVC();
    const QString before = paths()->currentViewPath();
    page->switchGroup(QVMusicViewController::GroupAlbums);
    drainMainThread();
    EXPECT_EQ(paths()->currentViewPath(), before);
    EXPECT_EQ(page->collectionVC(), albums) << "no new grid";

    page->switchGroup(QVMusicViewController::GroupGenres);
    drainMainThread();
    EXPECT_EQ(paths()->level2Values(), QStringList{QStringLiteral("Category_MusicGenre")});
    EXPECT_EQ(paths()->undoVPAry().size(), 1) << "recorded for undo";
    // The window routes the new path to the page, as the split would.
    EXPECT_TRUE(page->setViewPath());
    settle();
    EXPECT_EQ(page->currentGroupType(), QVMusicViewController::GroupGenres);
    EXPECT_EQ(gridCount(), 2);
}

TEST_F(musicPage, albumsComeFromTheSharedListsUnlessTheyWereDropped)
{
    addLibrary();
    show(QStringLiteral("Category_MusicAlbum"));
    ASSERT_TRUE(universal()->albumAry().has_value());
    addRecords({song(QStringLiteral("S4"), QStringLiteral("Cy"), QStringLiteral("Gold"), QStringLiteral("Pop"))});
    show(QStringLiteral("Category_MusicArtist"));
    show(QStringLiteral("Category_MusicAlbum"));
    EXPECT_EQ(gridCount(), 3) << "the cached albums";
    page->notifyMusicRefreshed(OBLNotification(QStringLiteral("PC_NOTIFICATION_MUSICREFRESHED")));
    settle();
    ASSERT_TRUE(spinUntil([this] { return gridCount() == 4; }));
}

TEST_F(musicPage, playlistsAreReadAgainOnlyWhenTheyChangedMeanwhile)
{
    addLibrary();
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    ASSERT_FALSE(database->insertIntoPlaylist(QStringLiteral("PL-1"), QStringLiteral("Road"), PCMediaDatabase::defaultRootID, 0).isNull());
    show(QStringLiteral("Category_MusicPlaylist"));
    EXPECT_EQ(gridCount(), 1);

    show(QStringLiteral("Category_MusicArtist"));
    ASSERT_FALSE(database->insertIntoPlaylist(QStringLiteral("PL-2"), QStringLiteral("Home"), PCMediaDatabase::defaultRootID, 0).isNull());
    show(QStringLiteral("Category_MusicPlaylist"));
    EXPECT_EQ(gridCount(), 1) << "the flag was clear: the cached playlists";

    show(QStringLiteral("Category_MusicArtist"));
    const int artistsShown = gridCount();
    page->notifyCreatedPlaylist(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_CREATEPLAYLIST"), QString()));
    EXPECT_TRUE(universal()->isDataDirtyForPlaylist());
    EXPECT_EQ(gridCount(), artistsShown) << "nothing on screen changes";
    show(QStringLiteral("Category_MusicPlaylist"));
    EXPECT_FALSE(universal()->isDataDirtyForPlaylist());
    EXPECT_EQ(gridCount(), 2);

    ASSERT_FALSE(database->insertIntoPlaylist(QStringLiteral("PL-3"), QStringLiteral("Work"), PCMediaDatabase::defaultRootID, 0).isNull());
    page->notifyCreatedPlaylist(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_CREATEPLAYLIST"), QString()));
    ASSERT_TRUE(spinUntil([this] { return gridCount() == 3; })) << "shown playlists reload at once";
}

TEST_F(musicPage, anEmptyLibraryShowsTheImportViewAndNoPlaylistsTheirOwn)
{
    show(QStringLiteral("Category_MusicArtist"));
    ASSERT_TRUE(spinUntil([this] { return page->noMusicVC() && page->noMusicVC()->isViewLoaded(); }));
    EXPECT_EQ(page->noMusicVC()->view()->parentWidget(), page->mediaContentView());
    EXPECT_TRUE(page->noMusicVC()->showEmptyWizard());

    page->importSetting();
    drainMainThread();
    EXPECT_EQ(paths()->level1Keys(), QStringList{QStringLiteral("32")}) << "the display settings";

    addLibrary();
    show(QStringLiteral("Category_MusicPlaylist"));
    ASSERT_TRUE(spinUntil([this] { return page->noplaylistVC() && page->noplaylistVC()->isViewLoaded(); }));
    EXPECT_EQ(page->noplaylistVC()->view()->parentWidget(), page->mediaContentView());
    EXPECT_FALSE(page->noplaylistVC()->showEmptyWizard());
    EXPECT_NE(page->noMusicVC()->view()->parentWidget(), page->mediaContentView());
    show(QStringLiteral("Category_MusicGenre"));
    ASSERT_TRUE(spinUntil([this] { return page->noplaylistVC()->view()->parentWidget() != page->mediaContentView(); }));
}

TEST_F(musicPage, aSearchThatFindsNothingShowsTheLabelAndClearingItBringsTheGridBack)
{
    addLibrary();
    show(QStringLiteral("Category_MusicArtist"));
    QWidget* grid = page->collectionVC()->view();
    EXPECT_FALSE(page->search(QString()));
    EXPECT_TRUE(universal()->artistAry().has_value()) << "a null search leaves the lists alone";

    EXPECT_TRUE(page->search(QStringLiteral("zzz")));
    settle();
    ASSERT_TRUE(spinUntil([&] { return !page->noItemLabel()->isHidden(); }));
    EXPECT_NE(grid->parentWidget(), page->mediaContentView());
    EXPECT_EQ(page->noItemLabel()->text(), OBLLocalization::localizedString(QStringLiteral("SEARCH_CONTENT_WARN")));

    EXPECT_TRUE(page->cancelSearch());
    settle();
    ASSERT_TRUE(spinUntil([&] { return grid->parentWidget() == page->mediaContentView(); }));
    EXPECT_TRUE(page->noItemLabel()->isHidden());
    EXPECT_EQ(gridCount(), 2);
}

TEST_F(musicPage, theSelectionKeepsOnlyTheGroupsStillListed)
{
    addLibrary();
    show(QStringLiteral("Category_MusicAlbum"));
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    DCCollectionView* grid = page->collectionVC()->collectionView();
    grid->selectItemsAtIndexes({0, 2});
    ASSERT_EQ(center->getSelectionCount(), 2);
    const QStringList before = center->getSelectionDictAllKeys();

    auto kept = std::make_shared<QVMusicGroupContent>();
    kept->setUuid(before.first());
    page->setSelectCenter({kept});
    EXPECT_EQ(center->getSelectionDictAllKeys(), QStringList{before.first()});
    EXPECT_TRUE(center->isGroup());
    page->setSelectCenter({});
    EXPECT_FALSE(center->isMediaSelected());
}

TEST_F(musicPage, theContextMenuFollowsTheSongsOfTheSelectedTiles)
{
    addLibrary();
    show(QStringLiteral("Category_MusicArtist"));
    DCCollectionView* grid = page->collectionVC()->collectionView();
    const auto itemNamed = [](QMenu& menu, const char* key) -> QAction* {
        for (QAction* item : menu.actions()) {
            if (item->objectName() == QLatin1String(key))
                return item;
        }
        return nullptr;
    };
    const auto empty = std::make_shared<QVMusicGroupContent>();
    empty->setUuid(QStringLiteral("Nobody"));
    empty->setGroupType(0);
    grid->reloadDataWithItems({QVariant::fromValue(empty)}, {}, false);
    grid->selectItemsAtIndexes({0});
    std::unique_ptr<PCPopupMenu> menu = page->contextMenu();
    EXPECT_FALSE(itemNamed(*menu, "RightMenu_Play")->isEnabled());
    EXPECT_FALSE(itemNamed(*menu, "RightMenu_AddToPlayList")->isEnabled());
    EXPECT_FALSE(itemNamed(*menu, "RightMenu_GetSongInformation")->isEnabled());
    EXPECT_FALSE(itemNamed(*menu, "Mac_Menu_ShowFile")->isEnabled());
    EXPECT_TRUE(itemNamed(*menu, "RightMenu_Delete")->isEnabled());
    EXPECT_FALSE(itemNamed(*menu, "Copy_to_phone")) << "no phone with storage";

    page->collectionVC()->reloadDataWithEmptyCaches(true);
    grid->selectItemsAtIndexes({0});
    menu = page->contextMenu();
    EXPECT_TRUE(itemNamed(*menu, "RightMenu_Play")->isEnabled());
    QAction* add = itemNamed(*menu, "RightMenu_AddToPlayList");
    ASSERT_TRUE(add->menu());
    EXPECT_EQ(add->menu()->actions().size(), 1) << "no playlists: only the new-playlist item, no separator";
    EXPECT_EQ(add->menu()->actions().first()->data().toInt(), QVMusicViewController::newLibraryPlaylistTag);
}

TEST_F(musicPage, theLibraryPlaylistSubmenuLeavesOutTheOneSelectedPlaylist)
{
    addLibrary();
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    ASSERT_FALSE(database->insertIntoPlaylist(QStringLiteral("PL-Z"), QStringLiteral("zoë"), PCMediaDatabase::defaultRootID, 0).isNull());
    ASSERT_FALSE(database->insertIntoPlaylist(QStringLiteral("PL-E"), QStringLiteral("Édith"), PCMediaDatabase::defaultRootID, 0).isNull());
    ASSERT_FALSE(database->insertIntoPlaylist(QStringLiteral("PL-A"), QStringLiteral("ärzte"), PCMediaDatabase::defaultRootID, 0).isNull());
    show(QStringLiteral("Category_MusicPlaylist"));
    DCCollectionView* grid = page->collectionVC()->collectionView();
    ASSERT_EQ(gridCount(), 3);
    const auto titles = [](QMenu& menu) {
        QStringList listed;
        for (QAction* item : menu.actions()) {
            if (!item->isSeparator())
                listed.append(item->text());
        }
        return listed;
    };
    const int zoe = int(grid->contentArray().indexOf(grid->contentArray().value(0)));
    grid->selectItemsAtIndexes({zoe});
    const QString selectedName =
        grid->contentArray().value(zoe).value<QVMusicGroupContentPtr>()->musicPlaylist();
    std::unique_ptr<QMenu> one = page->playlistMenu({});
    // Case folded, then by code point, as the library lists sort.
    const QString newPlaylist = OBLLocalization::localizedString(QStringLiteral("RightMenu_AddPlayList"));
    QStringList expected{newPlaylist, QStringLiteral("zoë"), QStringLiteral("ärzte"), QStringLiteral("Édith")};
    expected.removeAll(selectedName);
    EXPECT_EQ(titles(*one), expected);
    EXPECT_EQ(one->actions().value(1)->isSeparator(), true);
    EXPECT_EQ(one->actions().value(2)->data().toInt(), 1001);

    grid->selectItemsAtIndexes({0, 1});
    std::unique_ptr<QMenu> two = page->playlistMenu({});
    EXPECT_EQ(titles(*two), (QStringList{newPlaylist, QStringLiteral("zoë"), QStringLiteral("ärzte"),
                                         QStringLiteral("Édith")}));
}

// The menu's items act on the tiles selected when it was built, even after
// a reload changed the selection under an open menu.
TEST_F(musicPage, aMenuKeptOpenActsOnTheGroupsItWasBuiltFor)
{
    addLibrary();
    show(QStringLiteral("Category_MusicArtist"));
    DCCollectionView* grid = page->collectionVC()->collectionView();
    grid->selectItemsAtIndexes({0});
    const QString builtFor = QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys().value(0);
    std::unique_ptr<PCPopupMenu> menu = page->contextMenu();
    grid->selectItemsAtIndexes({1});
    ASSERT_NE(QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionDictAllKeys().value(0), builtFor);

    QStringList played;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        QStringLiteral("PC_NOTIFICATION_PLAYMUSIC"), [&played](const OBLNotification& n) {
            const QVariant* object = std::any_cast<QVariant>(&n.object());
            const auto songs = object ? object->toMap().value(QStringLiteral("MusicPlaylist"))
                                            .value<QList<std::shared_ptr<PCMusicContent>>>()
                                      : QList<std::shared_ptr<PCMusicContent>>();
            for (const auto& song : songs)
                played.append(song->musicUUID());
        });
    for (QAction* item : menu->actions()) {
        if (item->objectName() == QLatin1String("RightMenu_Play"))
            item->trigger();
    }
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);
    ASSERT_FALSE(played.isEmpty());
    played.sort();
    const QStringList songsOf = builtFor == QLatin1String("Ada") ? QStringList{QStringLiteral("S1"), QStringLiteral("S2")}
                                                                 : QStringList{QStringLiteral("S3")};
    EXPECT_EQ(played, songsOf);
}

TEST_F(musicPage, aPlaylistNotificationOrAnEmptyPartialChangeTouchesNothingElse)
{
    addLibrary();
    show(QStringLiteral("Category_MusicGenre"));
    const int reports = page->reports.load();
    page->notifyUpdatePartialMapStatus(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_PARTIALMAPDIRTY"),
                                                             PCPartialMapChange{}));
    page->notifyUpdatePartialMapStatus(OBLNotification(QStringLiteral("PC_NOTIFICATION_PARTIALMAPDIRTY")));
    page->notifyMediaAddToPlayist(OBLNotification::make(QStringLiteral("PC_NOTIFICATION_ADDMUSICTOPLAYLIST"), 1));
    drainMainThread();
    EXPECT_EQ(page->reports.load(), reports);
    EXPECT_TRUE(universal()->isDataDirtyForPlaylist());
    EXPECT_TRUE(universal()->genreAry().has_value()) << "the genres stay cached";
}

TEST_F(musicPage, leavingThePageCancelsItsQueryAndNoReportFollows)
{
    addLibrary();
    page = OBLViewController::make<CountingMusicPage>();
    page->view()->resize(900, 600);
    split()->setCenterVC(page);
    paths()->resetCurrentViewPath(QStringLiteral("QVVP_L0,2,nil,QVVP_L1,1,nil,QVVP_L2,64,Category_MusicAlbum"), false);
    ASSERT_TRUE(page->setViewPath());
    std::weak_ptr<QVArtistsCVDataSource> dataSource = page->artistsCVDataSource();
    page->viewCtrlWillDisappear();
    const int reports = page->reports.load();
    EXPECT_FALSE(page->collectionVC());
    EXPECT_TRUE(dataSource.expired()) << "its queue was waited for";
    drainMainThread();
    EXPECT_EQ(page->reports.load(), reports);
}

TEST_F(musicPage, theTransferKindFollowsTheGrouping)
{
    const int kinds[] = {0, 1, 1, 2, 3, 1};
    for (int type = 0; type <= 5; ++type)
        EXPECT_EQ(QVMusicViewController::getDeviceIndictorOpTypeFromGroup(type), kinds[type]) << type;
}

// Return opens the first selected group's detail page through the window;
// Delete asks to remove the selected groups (Cancel keeps them).
TEST_F(musicPage, returnOpensTheDetailPageAndDeleteAsksToRemove)
{
    addLibrary();
    show(QStringLiteral("Category_MusicAlbum"));
    DCCollectionView* grid = page->collectionVC()->collectionView();
    grid->selectItemsAtIndexes({1});
    const QString album = grid->contentArray().value(1).value<QVMusicGroupContentPtr>()->uuid();

    const QString question = OBLLocalization::localizedString(QStringLiteral("DELETE_FILE_WARN"));
    presenter->answer(question, 0);
    QKeyEvent remove(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    page->collectionVC()->interpretKeyEvents({&remove});
    ASSERT_EQ(presenter->requests().size(), 1u);
    EXPECT_EQ(presenter->requests().back().key, question);
    EXPECT_EQ(QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionCount(), 1) << "declined: kept";

    QKeyEvent open(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    page->collectionVC()->interpretKeyEvents({&open});
    ASSERT_TRUE(spinUntil([this] { return centreClass() == QStringLiteral("QVMusicDetailViewController"); }));
    EXPECT_EQ(paths()->level1Keys(), (QStringList{QStringLiteral("1"), QStringLiteral("262144")}));
    EXPECT_EQ(paths()->level1Values(), (QStringList{QStringLiteral("nil"), album}));
    page.reset();
}

// A running backup refuses a send with its waiting text; a running send
// lets another go ahead (here to the storage check, which finds no phone).
TEST_F(musicPage, aRunningBackupRefusesASendAndARunningSendDoesNot)
{
    addLibrary();
    show(QStringLiteral("Category_MusicAlbum"));
    const auto album = page->collectionVC()->collectionView()->contentArray().value(0).value<QVMusicGroupContentPtr>();
    const QString refusal = OBLLocalization::localizedString(QStringLiteral("Unabletosendtophone"));
    struct Case
    {
        qint32 running;
        bool refused;
    };
    for (const Case c : {Case{102, true}, Case{100, false}}) {
        SCOPED_TRACE(c.running);
        auto gate = std::make_shared<queuetest::Gate>();
        OBLTaskQueue::sharedOBLTaskQueue()->addOperation(std::make_shared<queuetest::GatedTask>(c.running, gate));
        gate->waitEntered();
        const QString waiting = MessageBody::sharedMessageBody()->loadingMessageBodyFromTask();
        if (c.refused)
            presenter->answer(waiting, 1);
        const size_t before = presenter->requests().size();
        page->musicItemsAddToDevice(album);
        const auto requests = presenter->requests();
        EXPECT_EQ(requests.size(), before + (c.refused ? 1 : 0));
        if (c.refused) {
            EXPECT_EQ(requests.back().title, refusal);
            EXPECT_EQ(requests.back().text, waiting);
        }
        gate->open();
        OBLTaskQueue::sharedOBLTaskQueue()->waitUntilAllOperationsAreFinished();
    }
}

// Sending an album passes its songs not yet on the phone; a playlist
// passes every member; the song grouping has no groups to send.
TEST_F(musicPage, theSongsOfGroupsFollowTheirStatusExceptForPlaylists)
{
    addLibrary();
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    ASSERT_FALSE(database->insertIntoPlaylist(QStringLiteral("PL-1"), QStringLiteral("Road"), PCMediaDatabase::defaultRootID, 0).isNull());
    database->addMediaToPlaylist(QStringLiteral("S1"), QStringLiteral("PL-1"));
    database->addMediaToPlaylist(QStringLiteral("S3"), QStringLiteral("PL-1"));
    const auto groupOf = [](int type, const QString& uuid) {
        auto made = std::make_shared<QVMusicGroupContent>();
        made->setGroupType(type);
        made->setUuid(uuid);
        return made;
    };
    const auto ids = [](const QVMusicViewController::MediaFiles& songs) {
        QStringList listed;
        for (const auto& song : songs)
            listed.append(song->mediaID().value_or(QString()));
        listed.sort();
        return listed;
    };
    show(QStringLiteral("Category_MusicArtist"));
    // Without a phone every song's status is -1: none is 0 or 1.
    EXPECT_TRUE(page->getUpdateArray({groupOf(0, QStringLiteral("Ada"))}, 0).isEmpty());
    show(QStringLiteral("Category_MusicPlaylist"));
    EXPECT_EQ(ids(page->getUpdateArray({groupOf(3, QStringLiteral("PL-1"))}, 0)),
              (QStringList{QStringLiteral("S1"), QStringLiteral("S3")}));
    EXPECT_EQ(ids(page->getUpdateArray({groupOf(3, QStringLiteral("PL-1"))}, 1)),
              (QStringList{QStringLiteral("S1"), QStringLiteral("S3")}));
    page->setCurrentGroupType(QVMusicViewController::GroupSongs);
    EXPECT_TRUE(page->getUpdateArray({groupOf(0, QStringLiteral("Ada"))}, 0).isEmpty());
    page->setCurrentGroupType(QVMusicViewController::GroupPlaylists);
}

// The songs grouping shows the shared songs page in the content area and
// counts its songs; going back to a grid takes the songs page's view out.
TEST_F(musicPage, theSongsGroupingShowsTheSharedSongsPage)
{
    addLibrary();
    show(QStringLiteral("Category_MusicSong"));
    const auto songs = QVSongViewController::sharedQVSongViewController();
    ASSERT_EQ(page->songViewController(), songs);
    EXPECT_EQ(page->songVC(), static_cast<QVSongDropTarget*>(songs.get()));
    EXPECT_FALSE(page->collectionVC());
    EXPECT_EQ(songs->view()->parentWidget(), page->mediaContentView());
    ASSERT_TRUE(spinUntil([&] { return songs->songCount() == 3; }));
    ASSERT_TRUE(spinUntil([this] { return title() == QStringLiteral("Songs (3)"); }));

    show(QStringLiteral("Category_MusicGenre"));
    EXPECT_NE(songs->view()->parentWidget(), page->mediaContentView());
    EXPECT_EQ(page->collectionVC()->view()->parentWidget(), page->mediaContentView());
}

// The visible tiles ask for their on-phone status, and ask again for a
// whole or partial change of the pool.
TEST_F(musicPage, visibleTilesShowTheirStatusAndAskAgainOnAChange)
{
    addLibrary();
    show(QStringLiteral("Category_MusicArtist"));
    // The grid places tiles only where they can be seen: the page sits in
    // the media column.
    split()->view()->resize(900, 700);
    split()->view()->show();
    DCCollectionView* grid = page->collectionVC()->collectionView();
    const auto indicators = [grid] {
        QList<QVDeviceIndicatorImageView*> shown;
        for (OBLViewController* controller : grid->visibleViewControllerArray()) {
            if (auto* cell = qobject_cast<QVArtistsCellViewController*>(controller))
                shown.append(cell->indicatorImageView());
        }
        return shown;
    };
    ASSERT_TRUE(spinUntil([&] { return indicators().size() == 2; }));
    const auto allShow = [&](qint64 status) {
        for (QVDeviceIndicatorImageView* indicator : indicators()) {
            if (indicator->mapStatus() != status)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(spinUntil([&] { return allShow(-1); })) << "no phone";
    for (QVDeviceIndicatorImageView* indicator : indicators())
        indicator->showMapStatus(QVDeviceIndicatorImageView::unknownStatus);
    page->notifyUpdateAllMediasMapStatus(OBLNotification(QStringLiteral("PC_NOTIFICATION_ALLMAPDIRTY")));
    ASSERT_TRUE(spinUntil([&] { return allShow(-1); })) << "asked again";
}

// Groups dropped onto a playlist tile add their songs to it; a playlist
// dropped onto itself adds nothing.
TEST_F(musicPage, groupsDroppedOnAPlaylistJoinItButAPlaylistNeverJoinsItself)
{
    addLibrary();
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    ASSERT_FALSE(database->insertIntoPlaylist(QStringLiteral("PL-1"), QStringLiteral("Road"), PCMediaDatabase::defaultRootID, 0).isNull());
    ASSERT_FALSE(database->insertIntoPlaylist(QStringLiteral("PL-2"), QStringLiteral("Home"), PCMediaDatabase::defaultRootID, 0).isNull());
    database->addMediaToPlaylist(QStringLiteral("S3"), QStringLiteral("PL-1"));
    show(QStringLiteral("Category_MusicPlaylist"));
    DCCollectionView* grid = page->collectionVC()->collectionView();
    ASSERT_EQ(gridCount(), 2);
    QVariant road;
    QVariant home;
    for (const QVariant& item : grid->contentArray()) {
        const QString id = item.value<QVMusicGroupContentPtr>()->uuid();
        (id == QStringLiteral("PL-1") ? road : home) = item;
    }
    const auto members = [&](const QString& playlist) {
        QStringList ids;
        for (const PCMusicPlaylistIDs& member : database->fetchMusicPlaylistIDsWithPlaylistID(playlist))
            ids.append(member.musicID());
        ids.sort();
        return ids;
    };
    QMimeData dragged;
    QVMusicPasteboard::writeGroups(dragged, {road.value<QVMusicGroupContentPtr>()},
                                   QVMusicPasteboard::playlistIDOfDraggedGroups({road.value<QVMusicGroupContentPtr>()}));
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QVCollectionViewControllerUILogic& logic = *page->collectionVC()->uiLogic();
    EXPECT_FALSE(logic.collectionViewPerformDragOperation(grid, &drop, nullptr, road));
    EXPECT_TRUE(page->genresCVUILogic()->collectionViewValidateDrop(grid, &drop, int(grid->contentArray().indexOf(home))));

    QMimeData artists;
    auto ada = std::make_shared<QVMusicGroupContent>();
    ada->setGroupType(0);
    ada->setUuid(QStringLiteral("Ada"));
    QVMusicPasteboard::writeGroups(artists, {ada});
    QDropEvent artistDrop(QPointF(1, 1), Qt::CopyAction, &artists, Qt::LeftButton, {});
    presenter->answer(QStringLiteral("2 songs added to \"Home\"."), 1);
    EXPECT_TRUE(logic.collectionViewPerformDragOperation(grid, &artistDrop, nullptr, home));
    ASSERT_TRUE(spinUntil([&] {
        return members(QStringLiteral("PL-2")) == QStringList{QStringLiteral("S1"), QStringLiteral("S2")};
    }));
    // The library task hops to the main thread: wait with the events running.
    ASSERT_TRUE(spinUntil([] { return OBLTaskQueue::sharedOBLTaskQueue()->operationCount() == 0; }));
    EXPECT_EQ(members(QStringLiteral("PL-1")), QStringList{QStringLiteral("S3")}) << "the refused drop added nothing";
}
