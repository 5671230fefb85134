// The Music tab's playlists mode on the real library: the tiles of the
// playlists with their count line and sort button, opening a playlist and
// going back (window Back steps and the inner stack), a shown playlist that
// vanishes, the placeholder of an empty library, the freshness the dirty
// notifications move, and an import under a search.
#include "MusicPlaylistsTestSupport.h"

#include "PCMediaOperation.h"
#include "PCPopupMenuView.h"
#include "CustomMenu.h"

#include <QMenu>

using namespace playliststest;

namespace {

class classicMusicPlaylists : public PlaylistsTest
{
protected:
    QStringList menuEntries() const
    {
        QStringList entries;
        for (QAction* entry : playlists()->orderMenu()->actions()) {
            PCPopupMenuView* itemView = CustomMenu::menuItemView(entry);
            entries.append(QStringLiteral("%1%2").arg(entry->data().toLongLong()).arg(itemView && itemView->isSelected() ? "*" : ""));
        }
        return entries;
    }
    QAction* menuEntry(qint64 order) const
    {
        for (QAction* entry : playlists()->orderMenu()->actions())
            if (entry->data().toLongLong() == order)
                return entry;
        return nullptr;
    }
    QString sortTitle(qint64 order) const
    {
        return text("SortBy") + u' ' + PCMusicPlaylistsViewController::sortDescriptor(order);
    }
};

TEST_F(classicMusicPlaylists, theTilesListEveryPlaylistUnderTheirCountAndTheChosenOrderStays)
{
    addThreePlaylists();
    PCMusicPlaylistsViewController* list = openPlaylists();
    ASSERT_TRUE(list && list->groupTileViewController());
    EXPECT_STREQ(list->groupTileViewController()->metaObject()->className(), "PCMusicPlaylistTileViewController");
    EXPECT_EQ(inner(), QStringLiteral("PCMusicPlaylistTileViewController | 1-0 | T"));
    EXPECT_EQ(tileNames(), (QStringList{"Jazz", "Mix", "Zen"}));
    EXPECT_EQ(list->descField()->text(), countLine(3));
    EXPECT_EQ(list->orderButn()->text(), sortTitle(10));
    EXPECT_EQ(menuEntries(), (QStringList{"10*", "16", "12", "17"}));
    EXPECT_TRUE(list->sortDescriptor(11).isEmpty());

    // Each order from its menu entry: the tiles, the title and the mark.
    const struct
    {
        qint64 order;
        QStringList names;
    } orders[] = {
        {16, {"Mix", "Zen", "Jazz"}},
        {10, {"Jazz", "Mix", "Zen"}},
        {16, {"Mix", "Zen", "Jazz"}},
    };
    for (const auto& c : orders) {
        menuEntry(c.order)->trigger();
        EXPECT_EQ(list->lastSelectedOrderType(), c.order);
        EXPECT_EQ(tileNames(), c.names) << c.order;
        EXPECT_EQ(list->orderButn()->text(), sortTitle(c.order));
        EXPECT_TRUE(menuEntries().contains(QStringLiteral("%1*").arg(c.order)));
    }

    // Leaving for the settings and coming back keeps the song count order.
    list->groupTileViewController()->tileArrayController()->setSelectedObjects({tile("Zen")});
    page->musicSettingMode();
    settle();
    EXPECT_FALSE(shown(list));
    EXPECT_FALSE(list->isShowStatus());
    page->musicPlaylistMode();
    settle();
    EXPECT_TRUE(shown(list));
    EXPECT_EQ(list->lastSelectedOrderType(), 16);
    EXPECT_EQ(tileNames(), (QStringList{"Mix", "Zen", "Jazz"}));
    EXPECT_EQ(list->orderButn()->text(), sortTitle(16));
    EXPECT_EQ(menuEntries(), (QStringList{"10", "16*", "12", "17"}));
}

TEST_F(classicMusicPlaylists, openingATileShowsItsDetailAndBackReturnsToTheTiles)
{
    addThreePlaylists();
    PCMusicPlaylistsViewController* list = openPlaylists();
    const int before = navigation()->groupCount();
    expand(QStringLiteral("Mix"));
    ASSERT_TRUE(list->playlistDetailViewController());
    EXPECT_EQ(inner(), QStringLiteral("PCPlaylistDetailViewController | 010 | TD"));
    EXPECT_EQ(list->playlistDetailViewController()->groupContent()->groupUUID(), mix);
    EXPECT_TRUE(list->playlistDetailViewController()->isActive());
    EXPECT_EQ(navigation()->groupCount(), before + 1);

    // The window's Back drops the detail from the inner stack and goes
    // back to the tiles through the recorded step.
    windowBack();
    EXPECT_EQ(inner(), QStringLiteral("PCMusicPlaylistTileViewController | 100 | T"));
    EXPECT_EQ(navigation()->groupCount(), before);

    // Another tile opens in the same detail page.
    page->updateBackState(0);
    expand(QStringLiteral("Zen"));
    EXPECT_EQ(inner(), QStringLiteral("PCPlaylistDetailViewController | 010 | TD"));
    EXPECT_EQ(list->playlistDetailViewController()->groupContent()->groupUUID(), zen);

    // The Playlists button again (restore): the tiles, with the way back
    // to the detail recorded.
    page->musicPlaylistMode();
    settle();
    EXPECT_EQ(inner(), QStringLiteral("PCMusicPlaylistTileViewController | 100 | TDT"));
    back();
    EXPECT_EQ(classOf(list->activeViewController()), QStringLiteral("PCPlaylistDetailViewController"));
    EXPECT_TRUE(shown(list->playlistDetailViewController()));
}

TEST_F(classicMusicPlaylists, removeLastBackViewPopsOnlyOutsideABackPass)
{
    addThreePlaylists();
    PCMusicPlaylistsViewController* list = openPlaylists();
    expand(QStringLiteral("Jazz"));
    ASSERT_EQ(list->arrInnerController().size(), 2);
    const struct
    {
        int status;
        qsizetype left;
    } cases[] = {{1, 2}, {0, 1}, {0, 0}, {0, 0}};
    for (const auto& c : cases) {
        list->updateBackState(c.status);
        list->removeLastBackView();
        EXPECT_EQ(list->arrInnerController().size(), c.left) << c.status;
    }
    // A page hidden after a Back pass remembers the page in front again.
    list->updateBackState(1);
    list->updateBackState(0);
    list->ViewWillHidden();
    EXPECT_EQ(list->arrInnerController(), QList<PCMediaViewController*>{list->playlistDetailViewController()});
}

TEST_F(classicMusicPlaylists, aShownPlaylistThatVanishesTakesThePageBackToTheTiles)
{
    // A synchronisation that removed it announces a changed playlist; the
    // library's own removal announces the removal.
    const struct
    {
        const char* how;
        std::function<void(const QString&)> remove;
    } cases[] = {
        {"changed",
         [](const QString& id) {
             media()->removeMusicPlaylistIDsWithPlaylistID(id);
             media()->removeMusicPlaylistWithID(id);
             post(PC_NOTIFICATION_CREATEPLAYLIST);
         }},
        {"removed",
         [this](const QString& id) {
             presenter->answer(text("DELETE_PLAYLIST"), 1);
             EXPECT_TRUE(PCMediaOperation::sharedPCMediaOperation()->removeMusicPlaylist(
                 {QVariantMap{{QStringLiteral("PC_Group_ID"), id}}}));
         }},
    };
    addThreePlaylists();
    PCMusicPlaylistsViewController* list = openPlaylists();
    QStringList left{"Jazz", "Mix", "Zen"};
    for (const auto& c : cases) {
        const QString name = left.takeFirst();
        expand(name);
        ASSERT_EQ(classOf(list->activeViewController()), QStringLiteral("PCPlaylistDetailViewController")) << c.how;
        c.remove(list->playlistDetailViewController()->groupContent()->groupUUID());
        settle();
        EXPECT_EQ(classOf(list->activeViewController()), QStringLiteral("PCMusicPlaylistTileViewController")) << c.how;
        EXPECT_TRUE(shown(list->groupTileViewController())) << c.how;
        EXPECT_FALSE(shown(list->playlistDetailViewController())) << c.how;
        // The tiles and the count line follow once the page shows them again.
        page->musicPlaylistMode();
        settle();
        EXPECT_EQ(tileNames(), left) << c.how;
        EXPECT_EQ(list->descField()->text(), countLine(int(left.size()))) << c.how;
    }
}

TEST_F(classicMusicPlaylists, thePlaceholderCoversAnEmptyLibraryUntilANewPlaylistComes)
{
    PCMusicPlaylistsViewController* list = openPlaylists();
    PCMediaEmptyViewController* placeholder = list->noPlaylistViewController();
    ASSERT_TRUE(placeholder);
    EXPECT_TRUE(placeholder->isActive());
    EXPECT_TRUE(shown(placeholder));
    EXPECT_EQ(placeholder->view()->parentWidget(), list->view());
    EXPECT_EQ(placeholder->view()->geometry(), list->view()->rect());
    EXPECT_EQ(placeholder->emptyDescriptor(), text("NoData_MusicPlayList"));
    EXPECT_FALSE(placeholder->showEmptyWizard());
    EXPECT_TRUE(placeholder->emptyTotor().isEmpty());

    answerName(QStringLiteral("Fresh"));
    page->newPlaylist();
    settle();
    EXPECT_FALSE(placeholder->isActive());
    EXPECT_FALSE(placeholder->isViewLoaded() && placeholder->view()->parentWidget());
    EXPECT_EQ(list->descField()->text(), countLine(1));
}

TEST_F(classicMusicPlaylists, dirtyNoticesMoveTheFreshnessButNeverDowngradeAPendingReload)
{
    addThreePlaylists();
    PCMusicPlaylistsViewController* list = openPlaylists();
    // The first later activation makes the tiles current.
    page->musicSettingMode();
    settle();
    page->musicPlaylistMode();
    settle();
    ASSERT_EQ(list->contentType(), 2);
    const struct
    {
        const char* what;
        std::function<void()> act;
        int expected;
    } steps[] = {
        {"phone states stale", [] { post(PC_NOTIFICATION_MUSICDIRTY, 3); }, 3},
        {"whole map refresh", [list] { list->updateWholeMapStatus(); }, 2},
        {"playlist changed", [] { post(PC_NOTIFICATION_CREATEPLAYLIST); }, 1},
        {"states stale over a pending reload", [] { post(PC_NOTIFICATION_MUSICDIRTY, 3); }, 1},
        {"no number", [] { post(PC_NOTIFICATION_MUSICDIRTY); }, 1},
        {"shown again", [this] {
             page->musicSettingMode();
             settle();
             page->musicPlaylistMode();
         }, 2},
    };
    for (const auto& step : steps) {
        step.act();
        settle();
        EXPECT_EQ(list->contentType(), step.expected) << step.what;
    }
}

TEST_F(classicMusicPlaylists, anImportUnderASearchRebuildsTheTilesAndKeepsTheSearchAndTheSelection)
{
    addThreePlaylists();
    PCMusicPlaylistsViewController* list = openPlaylists();
    list->searchMedia(QStringLiteral("z"));
    EXPECT_EQ(tileNames(), (QStringList{"Jazz", "Zen"}));
    EXPECT_EQ(list->descField()->text(), countLine(2));
    PCGroupArrayController* controller = list->groupTileViewController()->tileArrayController();
    controller->setSelectedObjects({tile("Zen")});

    makePlaylist(QStringLiteral("Zeta"), {QStringLiteral("b4")});
    makePlaylist(QStringLiteral("Rock"), {QStringLiteral("b5")});
    post(PC_NOTIFICATION_IMPORT_PLAYLIST);
    settle();
    EXPECT_EQ(tileNames(), (QStringList{"Jazz", "Zen", "Zeta"}));
    ASSERT_EQ(controller->selectedObjects().size(), 1);
    EXPECT_EQ(controller->selectedObjects().first()->groupName(), QStringLiteral("Zen"));

    // Songs added to a playlist show on its tile.
    media()->addMediaToPlaylist(QStringLiteral("b6"), zen);
    list->addMediaToPlaylist(zen);
    EXPECT_EQ(tile("Zen")->groupContensCount(), 3);
}

TEST_F(classicMusicPlaylists, thePageDropsItsBackStepsWhenItGoes)
{
    addThreePlaylists();
    openPlaylists();
    expand(QStringLiteral("Mix"));
    ASSERT_TRUE(navigation()->canUndo());
    page.reset();
    settle();
    EXPECT_FALSE(navigation()->canUndo());
}

} // namespace

namespace {

// Dark pixels of a grab within an area: the ink of black text.
int inkIn(const QImage& image, const QRect& area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ink += qGray(image.pixel(x, y)) < 80;
    return ink;
}

TEST_F(classicMusicPlaylists, theGrabShowsTheCountLineInBlackUntilThePlaceholderCoversIt)
{
    addThreePlaylists();
    PCMusicPlaylistsViewController* list = openPlaylists();
    const QRect countArea = list->descField()->geometry();
    const QImage withPlaylists = list->view()->grab().toImage();
    EXPECT_GT(inkIn(withPlaylists, countArea), 20);

    for (const QString& id : {jazz, mix, zen}) {
        media()->removeMusicPlaylistIDsWithPlaylistID(id);
        media()->removeMusicPlaylistWithID(id);
    }
    post(PC_NOTIFICATION_REMOVEPLAYLIST);
    settle();
    ASSERT_TRUE(shown(list->noPlaylistViewController()));
    const QImage empty = list->view()->grab().toImage();
    EXPECT_EQ(inkIn(empty, countArea), 0);
    EXPECT_EQ(inkIn(empty, list->orderButn()->geometry()), 0);
    // Its own line says why the page is empty.
    EXPECT_GT(inkIn(empty, list->view()->rect()), 20);
}

} // namespace
