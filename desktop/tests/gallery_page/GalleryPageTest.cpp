// The gallery page over a real media store and database: which category and
// grouping each view path shows, how the pop-up menus rewrite level 2 only,
// when the library counts as empty, the selection kept across a requery,
// and the menus of the cells.
#include "GalleryPageFixture.h"

#include "HubrixAppDelegate.h"
#include "OBLLocalization.h"
#include "OBLSingleton.h"
#include "OBLOperation.h"
#include "OBLTaskQueue.h"
#include "OBLTestGate.h"
#include "PCCoreDataMgr.h"
#include "PCMediaEmptyLibraryViewController.h"
#include "PCPhotoAlbum.h"
#include "PCPhotoAlbumGroup.h"
#include "PCPopupMenu.h"
#include "QVAlbumsCVDataSource.h"
#include "QVMusicTexts.h"
#include "QVNaviGalleryDataManager.h"
#include "QVTimelineCVDataSource.h"
#include "TemporaryEventStore.h"
#include "VLPredicate.h"
#include "routing/RoutingTestSupport.h"

#include <QDir>

#include <QLabel>
#include <QMenu>

using namespace gallerypagetest;

namespace {

QString text(const char* key)
{
    return OBLLocalization::localizedString(QString::fromLatin1(key), {}, QLatin1String(""));
}

std::shared_ptr<PCPhotoAlbum> album(const QString& id, const QString& name, const QString& path = {})
{
    auto made = std::make_shared<PCPhotoAlbum>();
    made->setAlbumID(id);
    made->setAlbumName(name);
    made->setAlbumPath(path);
    return made;
}

QStringList titles(const QMenu& menu)
{
    QStringList out;
    for (QAction* action : menu.actions())
        out.append(action->isSeparator() ? QStringLiteral("-")
                                         : action->text() + u':' + action->data().toString());
    return out;
}

QAction* itemNamed(const QMenu& menu, const char* key)
{
    for (QAction* action : menu.actions()) {
        if (action->objectName() == QLatin1String(key))
            return action;
    }
    return nullptr;
}

} // namespace

TEST_F(galleryPage, showsTheCategoryAndGroupingOfLevel2)
{
    struct Case
    {
        const char* level2;
        int category;
        int groupBy;
        const char* categoryTitle;
        const char* storedCategory; // null: nothing stored
        const char* storedGroupBy;
    };
    const Case cases[] = {
        {"", 1, 0, "Timeline", nullptr, nullptr},
        {"256,GroupBy_Year", 1, 3, "Timeline", nullptr, "GroupBy_Year"},
        {"64,Category_GalleryTimeline,256,GroupBy_Month", 1, 2, "Timeline", "Category_GalleryTimeline",
         "GroupBy_Month"},
        {"256,Nonsense", 1, 0, "Timeline", nullptr, "Nonsense"},
        {"64,Category_GalleryAlbum", 0, 0, "Gallery_Albums", "Category_GalleryAlbum", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level2);
        leavePage(page);
        paths()->setCategoryForGallery(QString());
        paths()->setGroupByForGallery(QString());
        show(QString::fromLatin1(c.level2));
        EXPECT_EQ(page->category(), c.category);
        EXPECT_EQ(page->groupByType(), c.groupBy);
        // The category's name, counted once its first query reports.
        EXPECT_TRUE(page->categoryBtn()->text().startsWith(text(c.categoryTitle))) << page->categoryBtn()->text().toStdString();
        EXPECT_EQ(paths()->categoryForGallery(), QString::fromLatin1(c.storedCategory));
        EXPECT_EQ(paths()->groupByForGallery(), QString::fromLatin1(c.storedGroupBy));
        // One category's parts at a time.
        EXPECT_EQ(bool(page->albumsCVDataSource()), c.category == 0);
        EXPECT_EQ(bool(page->timelineCVDataSource()), c.category == 1);
        EXPECT_EQ(page->groupByBtn()->isHidden(), c.category == 0);
        if (c.category == 1) {
            const char* names[] = {"Gallery_event", "Group_by_Day", "Group_by_Month", "Group_by_Year"};
            EXPECT_EQ(page->groupByBtn()->text(),
                      QStringLiteral("%1 %2 ").arg(text("Group_by"), text(names[c.groupBy])));
        }
    }
    // An unknown category leaves the page as it is.
    show(QStringLiteral("64,Category_Unknown"));
    EXPECT_EQ(page->category(), 0);
    EXPECT_TRUE(page->albumsCVDataSource());
}

TEST_F(galleryPage, withoutAViewPathNothingIsShown)
{
    page = OBLViewController::make<QVGalleryViewController>();
    paths()->close();
    EXPECT_FALSE(page->setViewPath());
    EXPECT_FALSE(page->collectionViewController());
}

TEST_F(galleryPage, theMenusRewriteOnlyLevel2)
{
    struct Case
    {
        const char* level2;
        bool albums; // else: the grouping menu
        int tag;
        const char* expected; // null: nothing rewritten
    };
    const Case cases[] = {
        {"256,GroupBy_Day", true, 0, "QVVP_L2,256,GroupBy_Day,64,Category_GalleryAlbum"},
        {"64,Category_GalleryTimeline,256,GroupBy_Day", true, 0,
         "QVVP_L2,64,Category_GalleryAlbum,256,GroupBy_Day"},
        {"64,Category_GalleryTimeline", true, 1, nullptr},
        {"64,Category_GalleryTimeline,256,GroupBy_Day", false, 3,
         "QVVP_L2,64,Category_GalleryTimeline,256,GroupBy_Year"},
        {"256,GroupBy_Day", false, 1, nullptr},
        {"256,GroupBy_Day", false, 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level2);
        show(QString::fromLatin1(c.level2));
        const QString before = paths()->currentViewPath();
        const qsizetype applied = mainView->applied.size();
        if (c.albums)
            page->switchCategory(c.tag);
        else
            page->switchGroupBy(c.tag);
        drain();
        if (!c.expected) {
            EXPECT_EQ(paths()->currentViewPath(), before);
            EXPECT_EQ(mainView->applied.size(), applied);
            continue;
        }
        EXPECT_EQ(paths()->currentViewPath(),
                  QStringLiteral("QVVP_L0,4,nil,QVVP_L1,1,nil,%1").arg(QString::fromLatin1(c.expected)));
        // The split followed the path: the same page shows the new state.
        EXPECT_EQ(split()->centerVC(), page);
        EXPECT_EQ(page->category(), c.albums ? c.tag : 1);
        if (!c.albums) {
            EXPECT_EQ(page->groupByType(), c.tag);
        }
    }
}

TEST_F(galleryPage, aLibraryWhoseAlbumsHoldNoPhotoIsEmptyForAlbumsOnly)
{
    TemporaryEventStore events;
    routingtest::addRecords({routingtest::photo(QStringLiteral("P1"))});
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    ASSERT_TRUE(media->createPhotoAlbum(QStringLiteral("Empty"), QStringLiteral("A-EMPTY"), 0, QStringLiteral("/a")));
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto p1 = store->fetchMediaFiles(store->getManagedObjectContextForCurrentThread(),
                                           VLPredicate::equal(QStringLiteral("mediaID"), QStringLiteral("P1")));
    ASSERT_EQ(p1.size(), 1);
    ASSERT_TRUE(events.addEvent(QStringLiteral("E1"), p1));

    show(QStringLiteral("64,Category_GalleryAlbum"));
    EXPECT_TRUE(page->checkEmpty());
    drain();
    ASSERT_TRUE(page->noGalleryVC());
    EXPECT_EQ(page->noGalleryVC()->view()->parentWidget(), page->mediaContentView());

    show(QStringLiteral("64,Category_GalleryTimeline"));
    EXPECT_FALSE(page->checkEmpty());
    drain();
    EXPECT_NE(page->noGalleryVC()->view()->parentWidget(), page->mediaContentView());
}

// Before the navigation's album data is available an empty albums list
// shows neither the no-items label nor the empty view.
TEST_F(galleryPage, anEmptyAlbumsListBeforeTheAlbumDataIsReadyShowsNothing)
{
    routingtest::addRecords({routingtest::photo(QStringLiteral("P1"))});
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    ASSERT_TRUE(media->createPhotoAlbum(QStringLiteral("Trip"), QStringLiteral("A-1"), 0, QStringLiteral("/t")));
    ASSERT_TRUE(media->insertPhotoAlbumIDs(QStringLiteral("P1"), QStringLiteral("P1.jpg"), QStringLiteral("A-1")));
    show(QStringLiteral("64,Category_GalleryAlbum"));
    ASSERT_FALSE(page->albumsCVDataSource()->dataAvailable());
    page->queryEnded(page->albumsCVDataSource().get());
    drain();
    EXPECT_TRUE(page->noItemLabel()->isHidden());
    EXPECT_FALSE(page->noGalleryVC() && page->noGalleryVC()->isViewLoaded()
                 && page->noGalleryVC()->view()->parentWidget() == page->mediaContentView());
    EXPECT_EQ(page->collectionViewController()->view()->parentWidget(), page->mediaContentView());
    EXPECT_EQ(page->categoryBtn()->text(), QVMusicTexts::countText(QStringLiteral("GALLERY_ALBUM_TITLE"), 0));
}

TEST_F(galleryPage, aRequeryKeepsTheSelectedGroupsStillShownInGridOrder)
{
    show(QStringLiteral("64,Category_GalleryAlbum"));
    const auto a = albumEntry({QStringLiteral("A")}, 1);
    const auto b = albumEntry({QStringLiteral("B"), QStringLiteral("B2")}, 2);
    const auto c = albumEntry({QStringLiteral("C")}, 3);
    selectGroups({albumGroup(QStringLiteral("C")), albumGroup(QStringLiteral("A")), albumGroup(QStringLiteral("X"))});
    fillGrid(*page, QList{a, b, c});

    page->setSelectCenter(QList{c, b, a});
    const auto center = QVMediaSelectionCenter::sharedQVMediaSelectionCenter();
    QStringList order;
    for (const QVariant& value : center->getSelection())
        order.append(value.toMap().value(QStringLiteral("PC_Group_ID")).toString());
    EXPECT_EQ(order, (QStringList{QStringLiteral("C"), QStringLiteral("A")}));
    EXPECT_EQ(center->selectedMediaCount(), 2);
    EXPECT_FALSE(center->isSelectOne());
    page->refreshSelectUI();
    EXPECT_EQ(page->collectionViewController()->collectionView()->selectionIndexes(), (QList<int>{0, 2}));

    page->setSelectCenter(QList{b});
    EXPECT_FALSE(center->isMediaSelected());
    EXPECT_EQ(center->getSelectionCount(), 0);
}

TEST_F(galleryPage, theContextMenuFollowsCategoryAndSelection)
{
    struct Case
    {
        const char* level2;
        QList<quint64> counts; // of the selected entries
        QStringList items;
        bool moveHasSubmenu;
        bool showFileActs;
    };
    const QStringList albumItems{QStringLiteral("RightMenu_MoveToAlbum"), QStringLiteral("Mac_Menu_ShowFile"),
                                 QStringLiteral("RightMenu_Delete")};
    const Case cases[] = {
        {"64,Category_GalleryAlbum", {3}, albumItems, true, true},
        {"64,Category_GalleryAlbum", {3, 1}, albumItems, true, false},
        // Counts not known yet: nothing to move.
        {"64,Category_GalleryAlbum", {0}, albumItems, false, true},
        {"64,Category_GalleryTimeline", {}, {QStringLiteral("Mac_Menu_ShowFile"), QStringLiteral("RightMenu_Delete")},
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items.join(u',').toStdString());
        show(QString::fromLatin1(c.level2));
        if (page->category() == 0) {
            QList<std::shared_ptr<QVAlbumContent>> entries;
            QList<int> selected;
            for (qsizetype i = 0; i < c.counts.size(); ++i) {
                entries.append(albumEntry({QStringLiteral("A%1").arg(i)}, c.counts.at(i)));
                selected.append(int(i));
            }
            fillGrid(*page, entries, selected);
        }
        const std::unique_ptr<PCPopupMenu> menu = page->contextMenu();
        QStringList names;
        for (QAction* action : menu->actions())
            names.append(action->objectName());
        // No phone with a storage: no copy item.
        EXPECT_EQ(names, c.items);
        if (QAction* move = itemNamed(*menu, "RightMenu_MoveToAlbum")) {
            EXPECT_EQ(move->menu() != nullptr, c.moveHasSubmenu);
        }
        EXPECT_EQ(itemNamed(*menu, "Mac_Menu_ShowFile")->isEnabled(), c.showFileActs);
    }
}

TEST_F(galleryPage, theAlbumMenuLeavesOutTheOneSelectedAlbum)
{
    auto group = std::make_shared<PCPhotoAlbumGroup>();
    group->setAlbumID(QStringLiteral("G"));
    group->setAlbumName(QStringLiteral("Phone"));
    group->setAlbums({album(QStringLiteral("A1"), QStringLiteral("Camera")), album(QStringLiteral("A2"), QStringLiteral("Screens"))});
    albumData->leveled = {group, album(QStringLiteral("L1"), QStringLiteral("Trip")),
                          album(QStringLiteral("A1"), QStringLiteral("Camera"))};
    show(QStringLiteral("64,Category_GalleryAlbum"));
    const QString newAlbum = text("GALLERY_NEW_ALBUM");

    fillGrid(*page, QList{albumEntry({QStringLiteral("A1")}, 2), albumEntry({QStringLiteral("L1")}, 1)}, {0});
    auto menu = page->albumMenu();
    EXPECT_EQ(titles(*menu), (QStringList{newAlbum + QStringLiteral(":1000"), QStringLiteral("-"),
                                          QStringLiteral("Phone:1001"), QStringLiteral("Trip:1002")}));
    EXPECT_EQ(titles(*menu->actions().at(2)->menu()), (QStringList{QStringLiteral("Screens:3001")}));

    page->collectionViewController()->collectionView()->selectItemsAtIndexes({0, 1});
    menu = page->albumMenu();
    EXPECT_EQ(titles(*menu), (QStringList{newAlbum + QStringLiteral(":1000"), QStringLiteral("-"),
                                          QStringLiteral("Phone:1001"), QStringLiteral("Trip:1002"),
                                          QStringLiteral("Camera:1003")}));
    EXPECT_EQ(titles(*menu->actions().at(2)->menu()),
              (QStringList{QStringLiteral("Camera:3001"), QStringLiteral("Screens:3002")}));
}

// A phone's Camera Shots folder gets a library album of its own path the
// first time, found by its path afterwards.
TEST_F(galleryPage, aCameraShotsAlbumGetsItsLibraryAlbumOnce)
{
    // The album tasks wait behind a held queue and are dropped unrun.
    const auto queue = OBLTaskQueue::sharedOBLTaskQueue();
    const auto blocker = std::make_shared<OBLTestGate>();
    queue->addOperation(std::make_shared<OBLOperation>([blocker] { blocker->pass(); }));
    blocker->waitEntered();
    show(QStringLiteral("64,Category_GalleryAlbum"));
    selectGroups({albumGroup(QStringLiteral("L1"))});
    const QString folder = homePath() + QStringLiteral("/Pictures/Phone/Camera");
    QDir().mkpath(folder);
    const auto shots = album(QStringLiteral("NAVI_NODEID_CAMERASHOTS-PHONE-1"), QStringLiteral("Camera Shots"), folder);
    PostRecorder created("PC_NOTIFICATION_CREATEALBUM");
    page->addToAlbum(1001, shots);
    page->addToAlbum(1001, shots);
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    const QString albumID = media->queryAlbumIDWithPath(folder);
    ASSERT_FALSE(albumID.isEmpty());
    const QList<std::any> posts = created.objects();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(std::any_cast<QString>(posts.first()), albumID);
    int albumsOfFolder = 0;
    for (const PCPhotoAlbum& each : media->fetchAllPhotoAlbums())
        albumsOfFolder += each.albumPath() == folder ? 1 : 0;
    EXPECT_EQ(albumsOfFolder, 1);
    // Both uses queued their copy into that album.
    EXPECT_EQ(queue->operations().size(), 3u);
    queue->cancelAllOperations();
    blocker->open();
    EXPECT_TRUE(waitUntil([&queue] { return queue->operations().empty(); }));
}

// A cancelled name dialog makes no album, adds nothing and tells nothing.
TEST_F(galleryPage, aCancelledNewLibraryAlbumAddsNothing)
{
    show(QStringLiteral("64,Category_GalleryAlbum"));
    selectGroups({albumGroup(QStringLiteral("L1"))});
    presenter->answer(QStringLiteral("NEW_MEDIA_ALBUM"), 0);
    PostRecorder created("PC_NOTIFICATION_CREATEALBUM");
    page->addToAlbum(QVGalleryViewController::newLibraryAlbumTag, nullptr);
    EXPECT_TRUE(created.objects().isEmpty());
    EXPECT_TRUE(OBLTaskQueue::sharedOBLTaskQueue()->operations().empty());
}
