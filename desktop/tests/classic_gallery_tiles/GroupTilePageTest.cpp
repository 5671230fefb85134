// The older window's group tile page: clicks and Shift-clicks on tiles
// become group records in the selection centre, a right click selects an
// unselected tile alone, search and order go through the page, a reload
// keeps the selection. Offscreen, with made-up groups handed to the page's
// array controller, or albums of the temporary home's library.
#include "NSImage_Utility.h"
#include "OBLScriptedPresenter.h"
#include "OBLTemporaryHome.h"
#include "PCGroupTileViewController.h"
#include "classic_groups/ClassicGroupsTestSupport.h"
#include "OBLNotificationCenter.h"
#include "PCMediaSelectionCenter.h"
#include "PCMusicContent.h"
#include "PCUpdateMedia.h"
#include "QVThumbnailCache.h"
#include "PCSelectedView.h"

#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <chrono>

namespace {

bool until(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

PCGroupContentList makeAlbums()
{
    PCGroupContentList groups;
    const char* names[] = {"Fjord", "alps", "Dunes", "coast", "Bay", "Eiger"};
    for (int i = 0; i < 6; ++i) {
        auto group = std::make_shared<PCGroupContent>();
        group->setGroupName(QString::fromLatin1(names[i]));
        group->setGroupUUID(QStringLiteral("A-%1").arg(i));
        group->setGroupType(PCGroupContent::TypeGalleryAlbum);
        group->setGroupContensCount(i + 1);
        group->setGroupMapStatus(PCGroupContent::MapNoPhone);
        groups.append(group);
    }
    return groups;
}

QStringList namesOf(const PCGroupContentList& groups)
{
    QStringList names;
    for (const auto& group : groups)
        names << group->groupName();
    return names;
}

class GroupTilePageTest : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        presenter = OBLScriptedPresenter::install();
        setImageNamedSource([](const QString&) {
            QImage image(20, 20, QImage::Format_ARGB32);
            image.fill(Qt::gray);
            return image;
        });
        center = PCMediaSelectionCenter::sharedPCMediaSelectionCenter();
        center->clearSelection();
        center->setIsGroup(false);
        page = OBLViewController::make<PCGroupTileViewController>();
        page->tileArrayController()->setGroupType(PCGroupContent::TypeGalleryAlbum);
        page->view()->show();
        // As a reload leaves them: the type's cache and the content shown.
        const PCGroupContentList albums = makeAlbums();
        page->tileArrayController()->setGroupCache(PCGroupContent::TypeGalleryAlbum, albums);
        page->tileArrayController()->setContent(albums);
    }
    void TearDown() override
    {
        page.reset();
        center->clearSelection();
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        setImageNamedSource({});
        OBLHomeTest::TearDown();
    }

    PCTileViewItem* tile(int index)
    {
        EXPECT_TRUE(until([&] { return page->tileAt(index) != nullptr; }));
        return page->tileAt(index);
    }
    void click(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          modifiers);
        page->contentViewClickWithShift(tile(index), &press);
    }

    std::shared_ptr<OBLScriptedPresenter> presenter;
    std::shared_ptr<PCMediaSelectionCenter> center;
    std::shared_ptr<PCGroupTileViewController> page;
};

} // namespace

TEST_F(GroupTilePageTest, clickThenShiftClickPutsTheRangeIntoTheCentreAsGroups)
{
    click(2);
    click(5, Qt::ShiftModifier);
    const QVariantList records = center->selectedMedia();
    ASSERT_EQ(records.size(), 4);
    EXPECT_TRUE(center->isGroup());
    EXPECT_TRUE(center->isMediaSelected());
    EXPECT_EQ(center->firstMediaIndex(), 2);
    EXPECT_EQ(center->selectedMediaCount(), 3 + 4 + 5 + 6);
    EXPECT_EQ(page->selectedGroupsContentsConunt(), 18);
    const QVariantMap first = records.first().toMap();
    EXPECT_EQ(first.value(QStringLiteral("PC_Group_Name")).toString(), QStringLiteral("Dunes"));
    EXPECT_EQ(first.value(QStringLiteral("PC_Group_Type")).toLongLong(), PCGroupContent::TypeGalleryAlbum);
    EXPECT_EQ(first.value(QStringLiteral("PC_Media_Type")).toLongLong(), PCGroupContent::TypeGalleryAlbum);
    EXPECT_EQ(first.value(QStringLiteral("PC_Group_ID")).toString(), QStringLiteral("A-2"));
    EXPECT_EQ(first.value(QStringLiteral("PC_Group_Extend")).toString(), QStringLiteral("A-2"));
    EXPECT_EQ(first.value(QStringLiteral("PC_Media_Map_Status")).toLongLong(), PCGroupContent::MapNoPhone);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tile(i)->isSelected(), i >= 2 && i <= 5) << i;

    // The selected tiles draw the selection frame.
    const QImage shot = page->view()->grab().toImage();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    shot.save(folder + QStringLiteral("/classic_tile_page_range.png"));
    auto probe = [&](int index) {
        PCTileViewItem* item = tile(index);
        const QPoint at = item->view()->mapTo(page->view(), item->selectionView()->geometry().topLeft() + QPoint(2, 2));
        return shot.pixel(at);
    };
    EXPECT_EQ(QColor(probe(3)), QColor(40, 175, 225));
    EXPECT_NE(QColor(probe(1)), QColor(40, 175, 225));
}

TEST_F(GroupTilePageTest, rightClickOnAnUnselectedTileSelectsItAlone)
{
    click(0);
    click(2, Qt::ShiftModifier);
    page->tileViewRightClicked(tile(1), nullptr);
    EXPECT_EQ(center->selectedMedia().size(), 3); // inside the selection: kept
    page->tileViewRightClicked(tile(4), nullptr);
    const QVariantList records = center->selectedMedia();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().toMap().value(QStringLiteral("PC_Group_Name")).toString(), QStringLiteral("Bay"));
}

TEST_F(GroupTilePageTest, searchAndOrderGoThroughThePage)
{
    page->orderGroupList(6); // by name
    EXPECT_EQ(namesOf(page->tileArrayController()->arrangedObjects()),
              (QStringList{"alps", "Bay", "coast", "Dunes", "Eiger", "Fjord"}));
    EXPECT_EQ(page->orderType(), 6);

    page->searchMedia(QStringLiteral("E"));
    EXPECT_EQ(page->keyString(), QStringLiteral("E"));
    EXPECT_EQ(namesOf(page->tileArrayController()->arrangedObjects()), (QStringList{"Dunes", "Eiger"}));
    EXPECT_EQ(tile(1)->representedObject()->groupName(), QStringLiteral("Eiger"));
    EXPECT_EQ(page->tileAt(2), nullptr);

    // Cancelling restores the type's full cached list, sorted again.
    page->cancelSearch();
    EXPECT_TRUE(page->keyString().isEmpty());
    EXPECT_EQ(page->tileArrayController()->arrangedObjects().size(), 6);
}

TEST_F(GroupTilePageTest, aPlayingSongCountsAgainTheAlbumsOfItsNameOnly)
{
    // Music albums, two named "Bay"; the empty library counts no plays.
    PCGroupContentList albums = makeAlbums();
    albums[3]->setGroupName(QStringLiteral("Bay"));
    for (const auto& album : albums) {
        album->setGroupType(PCGroupContent::TypeMusicAlbum);
        album->setGroupPlayCounts(99);
    }
    page->tileArrayController()->setGroupType(PCGroupContent::TypeMusicAlbum);
    page->tileArrayController()->setContent(albums);

    auto song = std::make_shared<PCMusicContent>();
    song->setMusicUUID(QStringLiteral("S-1"));
    song->setMusicAlbum(QStringLiteral("Bay"));
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICPLAYING"), PCMusicContentPtr(song)));
    // Every arranged group of the matched name counts again, the others not.
    EXPECT_TRUE(until([&] { return albums[3]->groupPlayCounts() == 0 && albums[4]->groupPlayCounts() == 0; }));
    EXPECT_EQ(albums[0]->groupPlayCounts(), 99);
    EXPECT_EQ(albums[5]->groupPlayCounts(), 99);
}

TEST_F(GroupTilePageTest, onlyChangesOfItsOwnMediaReloadAGalleryAlbumPage)
{
    const QVariantList music{QVariant::fromValue(std::make_shared<PCUpdateMedia>(QStringLiteral("M-1"), 0))};
    const QVariantList gallery{QVariant::fromValue(std::make_shared<PCUpdateMedia>(QStringLiteral("P-1"), 3))};
    page->updateMedia(music, {}, music);
    EXPECT_EQ(page->tileArrayController()->arrangedObjects().size(), 6);
    // The (empty) library's albums replace the made-up ones.
    page->updateMedia({}, gallery, {});
    EXPECT_EQ(page->tileArrayController()->arrangedObjects().size(), page->groupCount());
    EXPECT_NE(page->groupCount(), 6);
}

// A reload of the same albums leaves the user's selection where it was,
// whatever brings it while the page shows: the library's change that
// builds the groups anew, or the phone's marks for some media or for all.
TEST_F(GroupTilePageTest, theSelectionFollowsItsAlbumAcrossAReload)
{
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    for (const char* name : {"Harbour", "Meadow", "Summit"}) {
        const QString albumID = QStringLiteral("album-") + QString::fromLatin1(name);
        const QString folder = homePath() + u'/' + QString::fromLatin1(name);
        ASSERT_TRUE(database->createPhotoAlbum(QString::fromLatin1(name), albumID, 0, folder));
        classicgroups::addAlbumPhoto(albumID, folder, QStringLiteral("one.jpg"), 1, 40);
    }
    classicgroups::save();
    const QVariantList gallery{QVariant::fromValue(std::make_shared<PCUpdateMedia>(QStringLiteral("P-1"), 3))};
    const std::pair<const char*, std::function<void()>> reloads[] = {
        {"a library change", [&] {
             page->tileArrayController()->setContentGalleryAlbumType(PCGroupArrayController::StateRebuild);
             page->updateMedia({}, {}, gallery);
         }},
        {"the marks of some media", [&] { page->updateMapStatus({}); }},
        {"the marks of all media", [&] { page->updateWholeMapStatus(); }},
        {"the page's own reload", [&] { page->reloadGroupList(PCGroupContent::TypeGalleryAlbum); }},
    };
    page->reloadGroupList(PCGroupContent::TypeGalleryAlbum);
    ASSERT_EQ(page->tileArrayController()->arrangedObjects().size(), 3);
    click(1);
    const QString chosen = page->tileArrayController()->arrangedObjects().at(1)->groupUUID();
    for (const auto& [what, reload] : reloads) {
        reload();
        const PCGroupContentList selected = page->tileArrayController()->selectedObjects();
        ASSERT_EQ(selected.size(), 1) << what;
        EXPECT_EQ(selected.first()->groupUUID(), chosen) << what;
        const int row = int(page->tileArrayController()->arrangedObjects().indexOf(selected.first()));
        EXPECT_TRUE(tile(row)->isSelected()) << what;
        ASSERT_EQ(center->selectedMedia().size(), 1) << what;
        EXPECT_EQ(center->selectedMedia().first().toMap().value(QStringLiteral("PC_Group_ID")).toString(), chosen)
            << what;
    }
}

TEST_F(GroupTilePageTest, aStatusUpdateSelectsTheHoveredGroupAlone)
{
    click(0);
    const PCGroupContentPtr hovered = page->tileArrayController()->arrangedObjects().at(3);
    page->setMouseOverGroupContent(hovered);
    page->updateMapStatus({});
    EXPECT_EQ(page->tileArrayController()->selectedObjects(), PCGroupContentList{hovered});
    ASSERT_EQ(center->selectedMedia().size(), 1);
    EXPECT_EQ(center->selectedMedia().first().toMap().value(QStringLiteral("PC_Group_ID")).toString(),
              hovered->groupUUID());
}

TEST_F(GroupTilePageTest, theGridFillsThePageAsItsContainerResizesIt)
{
    for (const QSize size : {QSize(900, 500), QSize(420, 300)}) {
        page->view()->resize(size);
        QCoreApplication::sendPostedEvents();
        page->view()->layout()->activate();
        EXPECT_EQ(page->tileCollectionView()->geometry(), QRect(QPoint(0, 0), size));
    }
}
