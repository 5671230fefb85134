// The group view switcher over a generated library of three albums: its
// tile and list forms made on first need, switches recorded as one Back
// step each (or none), reloads and their orders, and the forms' calls
// handed up to its delegates. Offscreen, on the manual clock.
#include "GallerySwitchTestSupport.h"

#include "PCGalleryGroupViewController.h"
#include "PCGalleryListViewController.h"
#include "PCGroupArrayController.h"
#include "PCGroupContainerView.h"
#include "PCGroupViewController.h"
#include "PCMediaCollection.h"
#include "PCSelectedView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

namespace {

using namespace galleryswitch;

struct RecordingGroupDelegate : PCGroupViewControllerDelegate
{
    void groupBrowserViewExpand(PCGroupViewController* page, const PCGroupContentPtr& group) override
    {
        calls.append(QStringLiteral("browser ") + named(page, group));
    }
    void groupListViewExpand(PCGroupViewController* page, const PCGroupContentPtr& group) override
    {
        calls.append(QStringLiteral("list ") + named(page, group));
    }
    void openGroupItem(PCGroupViewController* page, const PCGroupContentPtr& group,
                       const PCGalleryContentPtr& content) override
    {
        calls.append(QStringLiteral("open ") + named(page, group) + u'/' + (content ? content->gallaryID() : QString()));
    }
    void grid_list(qint64 state) override { gridList.append(state); }
    bool answersGridList() const override { return answers; }

    QString named(PCGroupViewController* page, const PCGroupContentPtr& group) const
    {
        return (page == expected ? QString() : QStringLiteral("(other page) ")) + (group ? group->groupName() : QString());
    }

    PCGroupViewController* expected = nullptr;
    bool answers = true;
    QStringList calls;
    QList<qint64> gridList;
};

struct RecordingMediaDelegate : PCMediaViewControllerDelegate
{
    void mediaViewControllerActivate(PCMediaViewController* page) override
    {
        calls.append(QStringLiteral("activate ") + QString::fromLatin1(page->metaObject()->className()));
    }
    void mediaViewControllerDeactivate(PCMediaViewController* page) override
    {
        calls.append(QStringLiteral("deactivate ") + QString::fromLatin1(page->metaObject()->className()));
    }
    QStringList calls;
};

class GroupViewSwitcherTest : public GallerySwitchTest
{
protected:
    void SetUp() override
    {
        GallerySwitchTest::SetUp();
        PCMediaCollection::sharedPCMediaCollection()->clearMediaCollection(1);
        addAlbum(QStringLiteral("zoo"), QStringLiteral("album-zoo"), 2);
        addAlbum(QStringLiteral("Beach"), QStringLiteral("album-beach"), 3);
        addAlbum(QStringLiteral("Home"), QStringLiteral("album-home"), 1);
        save();

        page = OBLViewController::make<PCGroupViewController>();
        groupDelegate.expected = page.get();
        page->setGroupDelegate(&groupDelegate);
        page->setMediaViewDelegate(&mediaDelegate);
        page->setGroupType(PCGroupContent::TypeGalleryAlbum);
        page->view()->resize(1000, 3 * PCGroupListViewController::RowHeight + 60);
        page->reloadGroupView(PCGroupContent::TypeGalleryAlbum);
        page->view()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page->view()));
        settle();
        navigation()->removeAllActions();
    }
    void TearDown() override
    {
        page.reset();
        GallerySwitchTest::TearDown();
    }

    // Which forms are on screen: "tiles", "list", both or neither.
    QString shown() const
    {
        QStringList forms;
        if (page->tileViewController() && page->tileViewController()->view()->isVisible())
            forms << QStringLiteral("tiles");
        if (page->listViewController() && page->listViewController()->view()->isVisible())
            forms << QStringLiteral("list");
        return forms.join(u'+');
    }
    QString active() const
    {
        if (!page->activeViewController())
            return {};
        if (page->activeViewController() == page->tileViewController())
            return QStringLiteral("tiles");
        if (page->activeViewController() == page->listViewController())
            return QStringLiteral("list");
        return QStringLiteral("other");
    }

    RecordingGroupDelegate groupDelegate;
    RecordingMediaDelegate mediaDelegate;
    std::shared_ptr<PCGroupViewController> page;
};

TEST_F(GroupViewSwitcherTest, theLoadedPageShowsTheTilesOfItsGroups)
{
    EXPECT_EQ(page->displayMode(), PCGroupViewController::DisplayTiles);
    EXPECT_EQ(active(), QStringLiteral("tiles"));
    EXPECT_EQ(shown(), QStringLiteral("tiles"));
    EXPECT_FALSE(page->listViewController()) << "the list waits for its first need";
    ASSERT_TRUE(page->groupDescriptorField());
    EXPECT_EQ(page->groupDescriptorField()->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_TRUE(page->groupOrderPopup());
    EXPECT_EQ(page->tileViewController()->view()->parentWidget(), page->collectionViewContainer());
    EXPECT_EQ(page->tileViewController()->view()->size(), page->collectionViewContainer()->size());
    EXPECT_EQ(page->tileViewController()->groupTileViewDelegate(), page.get());
    EXPECT_EQ(page->tileViewController()->mediaViewDelegate(), page.get());
    QStringList names;
    for (const auto& group : page->tileViewController()->tileArrayController()->arrangedObjects())
        names << group->groupName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Beach"), QStringLiteral("Home"), QStringLiteral("zoo")}))
        << "albums by name, case-insensitive";
}

TEST_F(GroupViewSwitcherTest, everySwitchIsOneBackStepAndBackRestoresTheFormBefore)
{
    page->setDisplayMode(PCGroupViewController::DisplayList);
    ASSERT_TRUE(page->listViewController());
    EXPECT_EQ(active(), QStringLiteral("list"));
    EXPECT_EQ(shown(), QString()) << "the list appears on the next round";
    settle();
    EXPECT_EQ(shown(), QStringLiteral("list"));
    EXPECT_EQ(page->listViewController()->rowCount(), 3) << "a new form is loaded with the group type";
    EXPECT_EQ(page->listViewController()->groupListViewDelegate(), page.get());
    EXPECT_EQ(navigation()->groupCount(), 1);

    page->setDisplayMode(PCGroupViewController::DisplayTiles);
    settle();
    EXPECT_EQ(shown(), QStringLiteral("tiles"));
    EXPECT_EQ(navigation()->groupCount(), 2);
    EXPECT_EQ(navigation()->undoActionName(), QStringLiteral("PCGroupViewController"));

    // The same mode again changes nothing and records nothing.
    page->setDisplayMode(PCGroupViewController::DisplayTiles);
    settle();
    EXPECT_EQ(navigation()->groupCount(), 2);

    navigation()->undo();
    settle();
    EXPECT_EQ(active(), QStringLiteral("list"));
    EXPECT_EQ(shown(), QStringLiteral("list"));
    EXPECT_EQ(page->displayMode(), PCGroupViewController::DisplayList);
    navigation()->undo();
    settle();
    EXPECT_EQ(active(), QStringLiteral("tiles"));
    EXPECT_EQ(shown(), QStringLiteral("tiles"));
    EXPECT_EQ(page->displayMode(), PCGroupViewController::DisplayTiles);
    EXPECT_FALSE(navigation()->canUndo());
    EXPECT_EQ(groupDelegate.gridList, (QList<qint64>{2, 1, 2, 1}));
}

TEST_F(GroupViewSwitcherTest, aBackBeforeTheDeferredHalfLeavesOneFormShowing)
{
    page->setDisplayMode(PCGroupViewController::DisplayList);
    navigation()->undo();
    settle();
    EXPECT_EQ(active(), QStringLiteral("tiles"));
    EXPECT_EQ(shown(), QStringLiteral("tiles"));
    EXPECT_EQ(groupDelegate.gridList, QList<qint64>{1});
}

TEST_F(GroupViewSwitcherTest, anExistingFormIsNotReloadedBySwitchingBack)
{
    page->setDisplayMode(PCGroupViewController::DisplayList);
    settle();
    ASSERT_EQ(page->listViewController()->rowCount(), 3);
    // Events: none in the store. A reload would empty the list.
    page->setGroupType(PCGroupContent::TypeGalleryEvent);
    page->setDisplayMode(PCGroupViewController::DisplayTiles);
    page->setDisplayMode(PCGroupViewController::DisplayList);
    settle();
    EXPECT_EQ(page->listViewController()->rowCount(), 3);
    EXPECT_EQ(page->tileViewController()->tileArrayController()->arrangedObjects().size(), 3);
}

TEST_F(GroupViewSwitcherTest, theImmediateSwitchLeavesNoBackStep)
{
    page->setDisplayMode(PCGroupViewController::DisplayList);
    page->setDisplayMode(PCGroupViewController::DisplayTiles);
    settle();
    ASSERT_TRUE(page->listViewController());
    navigation()->removeAllActions();

    page->swicthViewController(page->listViewController(), page->tileViewController());
    EXPECT_EQ(active(), QStringLiteral("list"));
    EXPECT_EQ(shown(), QStringLiteral("list")) << "at once";
    settle();
    EXPECT_FALSE(navigation()->canUndo());
    page->swicthViewController(page->tileViewController(), page->listViewController());
    EXPECT_EQ(shown(), QStringLiteral("tiles"));
    settle();
    EXPECT_FALSE(navigation()->canUndo());
}

TEST_F(GroupViewSwitcherTest, modesOtherThanTilesAndListShowNothingNew)
{
    page->setDisplayMode(2);
    EXPECT_EQ(page->displayMode(), PCGroupViewController::DisplayTiles);
    page->switchDisplayMode(2);
    settle();
    EXPECT_EQ(page->displayMode(), 2);
    EXPECT_EQ(active(), QStringLiteral("tiles"));
    EXPECT_EQ(shown(), QStringLiteral("tiles"));
    EXPECT_FALSE(page->listViewController());
    EXPECT_FALSE(navigation()->canUndo());
}

TEST_F(GroupViewSwitcherTest, tileReloadsOrderNamedKindsByNameAndListReloadsNever)
{
    struct Case
    {
        qint64 type;
        qint64 order; // -1: the order in force stays
    };
    const Case cases[] = {
        {PCGroupContent::TypeSongs, -1},     {PCGroupContent::TypeMusicAlbum, 10}, {PCGroupContent::TypeGenre, 10},
        {PCGroupContent::TypeArtist, 10},    {PCGroupContent::TypePlaylist, 10},   {PCGroupContent::TypeGalleryAlbum, 6},
        {PCGroupContent::TypeGalleryEvent, -1},
    };
    PCGroupArrayController* tiles = page->tileViewController()->tileArrayController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        tiles->setGroupOrderType(99);
        page->reloadGroupView(c.type);
        EXPECT_EQ(page->groupType(), c.type);
        EXPECT_EQ(tiles->groupType(), c.type);
        EXPECT_EQ(page->tileViewController()->orderType(), c.order < 0 ? 99 : c.order);
    }

    page->reloadGroupView(PCGroupContent::TypeGalleryAlbum);
    page->setDisplayMode(PCGroupViewController::DisplayList);
    settle();
    PCGroupArrayController* rows = page->listViewController()->groupsArrayController();
    for (const qint64 type : {PCGroupContent::TypeMusicAlbum, PCGroupContent::TypeGalleryAlbum}) {
        rows->setGroupOrderType(99);
        tiles->setGroupOrderType(98);
        page->reloadGroupView(type);
        EXPECT_EQ(rows->groupType(), type);
        EXPECT_EQ(rows->groupOrderType(), 99);
        EXPECT_EQ(tiles->groupOrderType(), 98) << "the hidden tiles are left alone";
    }
}

TEST_F(GroupViewSwitcherTest, theFormsCallsReachTheDelegatesWithThisPage)
{
    page->setDisplayMode(PCGroupViewController::DisplayList);
    settle();
    const PCGroupContentList albums = page->tileViewController()->tileArrayController()->arrangedObjects();
    ASSERT_EQ(albums.size(), 3);
    auto item = std::make_shared<PCGalleryContent>();
    item->setGallaryID(QStringLiteral("album-beach-p2"));
    const std::vector<std::pair<std::function<void()>, QString>> cases = {
        {[&] { page->tileViewController()->groupTileViewDelegate()->groupTileViewExpand(page->tileViewController().get(), albums.at(0)); },
         QStringLiteral("browser Beach")},
        {[&] { page->listViewController()->groupListViewDelegate()->groupListViewExpand(page->listViewController().get(), albums.at(1)); },
         QStringLiteral("list Home")},
        {[&] {
             page->listViewController()->groupListViewDelegate()->openGroupItem(page->listViewController().get(),
                                                                                albums.at(0), item);
         },
         QStringLiteral("open Beach/album-beach-p2")},
    };
    for (const auto& [call, expected] : cases) {
        groupDelegate.calls.clear();
        call();
        EXPECT_EQ(groupDelegate.calls, QStringList{expected});
    }

    // The forms' activation reports go up to the page's own delegate.
    mediaDelegate.calls.clear();
    page->tileViewController()->activate();
    page->listViewController()->deactivate();
    EXPECT_EQ(mediaDelegate.calls, (QStringList{QStringLiteral("activate PCGalleryGroupViewController"),
                                                QStringLiteral("deactivate PCGalleryListViewController")}));

    // A delegate that does not answer grid_list is not asked; nor is there
    // anyone to ask without a delegate.
    groupDelegate.answers = false;
    groupDelegate.gridList.clear();
    page->setDisplayMode(PCGroupViewController::DisplayTiles);
    settle();
    EXPECT_TRUE(groupDelegate.gridList.isEmpty());
    page->setGroupDelegate(nullptr);
    page->setDisplayMode(PCGroupViewController::DisplayList);
    page->tileViewController()->groupTileViewDelegate()->groupTileViewExpand(nullptr, albums.at(0));
    settle();
    EXPECT_EQ(shown(), QStringLiteral("list"));
}

TEST_F(GroupViewSwitcherTest, theShownFormGetsThePagesStatus)
{
    struct Case
    {
        int status;
        // The list is activated twice on forward navigation: its selections
        // drop and its groups reload each time.
        int listActivations;
    };
    for (const Case c : {Case{0, 2}, Case{1, 1}}) {
        SCOPED_TRACE(c.status);
        page->updateBackState(c.status);
        EXPECT_EQ(page->tileViewController()->activateStatus(), c.status);
        mediaDelegate.calls.clear();
        page->setDisplayMode(PCGroupViewController::DisplayList);
        settle();
        EXPECT_EQ(page->listViewController()->activateStatus(), c.status);
        EXPECT_EQ(mediaDelegate.calls.count(QStringLiteral("activate PCGalleryListViewController")), c.listActivations);
        page->setDisplayMode(PCGroupViewController::DisplayTiles);
        settle();
    }
}

TEST_F(GroupViewSwitcherTest, thePageTakesItsBackStepsAlongWhenItGoes)
{
    page->setDisplayMode(PCGroupViewController::DisplayList);
    settle();
    ASSERT_TRUE(navigation()->canUndo());
    page->deactivate();
    EXPECT_FALSE(navigation()->canUndo());

    page->setDisplayMode(PCGroupViewController::DisplayTiles);
    settle();
    ASSERT_TRUE(navigation()->canUndo());
    page->restoreView();
    EXPECT_FALSE(navigation()->canUndo());

    page->setDisplayMode(PCGroupViewController::DisplayList);
    // Gone before its deferred half: nothing runs on it later.
    page.reset();
    settle();
    EXPECT_FALSE(navigation()->canUndo());
}

TEST_F(GroupViewSwitcherTest, theGrabShowsOneFormAtATime)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);

    // Tiles: the second album's tile selected.
    PCGroupTileViewController* tiles = page->tileViewController().get();
    tiles->tileArrayController()->setSelectedObjects({tiles->tileArrayController()->arrangedObjects().at(1)});
    settle();
    PCTileViewItem* tile = tiles->tileAt(1);
    ASSERT_TRUE(tile);
    const QPoint tileSpot =
        tile->view()->mapTo(page->view(), tile->selectionView()->geometry().topLeft() + QPoint(2, 2));
    QImage shot = page->view()->grab().toImage();
    ASSERT_TRUE(shot.save(folder + QStringLiteral("/classic_group_switch_tiles.png")));
    EXPECT_TRUE(near(shot.pixel(tileSpot * shot.devicePixelRatio()), kSelectedFrame));

    // List: the first item of the second row selected.
    page->setDisplayMode(PCGroupViewController::DisplayList);
    settle();
    PCGroupViewItem* row = page->listViewController()->groupViewItemAt(1);
    ASSERT_TRUE(row);
    PCContentViewItem* item = row->contentItemAt(0);
    ASSERT_TRUE(item);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, {});
    row->contentViewClickWithShift(item, &click);
    settle();
    const QPoint itemSpot = item->view()->mapTo(page->view(), QPoint(1, 80));
    shot = page->view()->grab().toImage();
    ASSERT_TRUE(shot.save(folder + QStringLiteral("/classic_group_switch_list.png")));
    EXPECT_TRUE(near(shot.pixel(itemSpot * shot.devicePixelRatio()), kSelectedFrame));
    EXPECT_FALSE(near(shot.pixel(tileSpot * shot.devicePixelRatio()), kSelectedFrame)) << "the tiles are hidden";
}

} // namespace
