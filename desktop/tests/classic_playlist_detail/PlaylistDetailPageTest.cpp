// The playlist page: reordering by dragged songs (also under a search,
// with members hidden or unknown to the library, and after the list changed
// under a drag), the rename rules, the add-to-playlist submenu, the header's
// texts and the drag image.
#include "PlaylistDetailTestSupport.h"

#include "PCMusicSongActions.h"
#include "PCUpdateMedia.h"

#include <QAction>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

using namespace playlistdetailtest;

namespace {

class classicPlaylistDetail : public PlaylistPageFixture<mappooltest::MapPoolTest>
{
protected:
    // The payload a drag of these shown rows carries.
    QStringList dragged(const QList<int>& at)
    {
        QMimeData data;
        EXPECT_TRUE(page->tableViewWriteRowsWithIndexes(page->playlistTableView(), at, data));
        return QString::fromUtf8(data.data(PCPlaylistTableView::movedRowsType)).split(u'\n');
    }
};

} // namespace

TEST_F(classicPlaylistDetail, draggedSongsMoveAsABlockAndTheOrderIsWritten)
{
    struct Case
    {
        const char* name;
        QList<int> rows;
        int target;
        QStringList order;
        QList<int> selection;
    };
    const QStringList five{"K", "L", "M", "N", "O"};
    const Case cases[] = {
        {"rows 1 and 3 to the top", {1, 3}, 0, {"L", "N", "K", "M", "O"}, {0, 1}},
        {"rows 1 and 3 to the end", {1, 3}, 5, {"K", "M", "O", "L", "N"}, {3, 4}},
        {"rows 0 and 1 before the last", {0, 1}, 4, {"M", "N", "K", "L", "O"}, {2, 3}},
        {"a target above the top counts as 0", {2}, -1, {"M", "K", "L", "N", "O"}, {0}},
    };
    songs(five);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = playlist(QStringLiteral("PL-%1").arg(c.name), QStringLiteral("Five"), five);
        open(id, QStringLiteral("Five"));
        ASSERT_EQ(shown(), five);
        EXPECT_TRUE(page->moveSongs(dragged(c.rows), c.target));
        EXPECT_EQ(shown(), c.order);
        EXPECT_EQ(selected(), c.selection);
        EXPECT_EQ(members(id), c.order);
        // The next load reads the new order.
        open(id, QStringLiteral("Five"));
        EXPECT_EQ(shown(), c.order);
    }
}

TEST_F(classicPlaylistDetail, underASearchTheMoveIsWithinTheWholePlaylistAndTheSearchStays)
{
    struct Case
    {
        const char* name;
        int row;
        int target;
        QStringList order;
    };
    const Case cases[] = {
        {"L below Lx", 0, 2, {"K", "M", "Lx", "L", "N"}},
        {"Lx to the top of the shown list", 1, 0, {"Lx", "K", "L", "M", "N"}},
    };
    const QStringList ids = songs({"K", "L", "M", "Lx", "N"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = playlist(QStringLiteral("PL-%1").arg(c.row), QStringLiteral("Search"), ids);
        open(id, QStringLiteral("Search"));
        page->searchMedia(QStringLiteral("l"));
        ASSERT_EQ(shown(), (QStringList{"L", "Lx"}));
        EXPECT_TRUE(page->moveSongs(dragged({c.row}), c.target));
        EXPECT_EQ(members(id), c.order);
        EXPECT_EQ(page->keyString(), QStringLiteral("l"));
        QStringList expectedShown;
        for (const QString& name : c.order) {
            if (name.startsWith(u'L'))
                expectedShown.append(name);
        }
        EXPECT_EQ(shown(), expectedShown);
        EXPECT_EQ(idsAt(selected()), QStringList{ids.at(c.row == 0 ? 1 : 3)});
    }
}

TEST_F(classicPlaylistDetail, membersHiddenBySearchOrUnknownToTheLibraryKeepTheirPlaces)
{
    songs({"K", "L", "M", "Lx", "N"});
    const QString id = playlist(QStringLiteral("PL-G"), QStringLiteral("Ghost"),
                                {"K", "ghost", "L", "M", "Lx", "N"});
    open(id, QStringLiteral("Ghost"));
    EXPECT_EQ(shown(), (QStringList{"K", "L", "M", "Lx", "N"}));
    page->searchMedia(QStringLiteral("l"));
    EXPECT_TRUE(page->moveSongs(dragged({1}), 0));
    // The library's songs take the new order around the unknown one.
    EXPECT_EQ(members(id), (QStringList{"Lx", "ghost", "K", "L", "M", "N"}));
}

TEST_F(classicPlaylistDetail, aDropAfterTheListChangedMovesTheSameSongs)
{
    const QString id = playlist(QStringLiteral("PL-D"), QStringLiteral("Drop"), songs({"K", "L", "M", "N", "O"}));
    open(id, QStringLiteral("Drop"));
    const QStringList payload = dragged({1, 3});
    ASSERT_EQ(payload, (QStringList{"L", "N"}));
    // K leaves the library while the drag is under way: rows 1 and 3 now
    // show M and O.
    page->updateMedia({}, {QVariant::fromValue(std::make_shared<PCUpdateMedia>(QStringLiteral("K"), 0))}, {});
    ASSERT_EQ(shown(), (QStringList{"L", "M", "N", "O"}));
    EXPECT_TRUE(page->moveSongs(payload, 0));
    EXPECT_EQ(shown(), (QStringList{"L", "N", "M", "O"}));
    // K, still a member though the page no longer knows it, keeps its place.
    EXPECT_EQ(members(id), (QStringList{"K", "L", "N", "M", "O"}));
    // A drag from anywhere else is refused.
    QMimeData data;
    data.setData(PCPlaylistTableView::movedRowsType, "L");
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(page->tableViewValidateDrop(page->playlistTableView(), &drop, 0), Qt::IgnoreAction);
    EXPECT_FALSE(page->tableViewAcceptDrop(page->playlistTableView(), &drop, 0));
}

TEST_F(classicPlaylistDetail, aRenameRefusesANameTakenInAnyCase)
{
    const QString id = playlist(QStringLiteral("PL-R"), QStringLiteral("Rock"), songs({"K"}));
    open(id, QStringLiteral("Rock"));
    const auto database = PCMediaDatabase::sharedPCMediaDatabase();
    EXPECT_FALSE(page->editDidCommit(page->titleEditViewController(), QStringLiteral("ROCK")));
    EXPECT_EQ(group->groupName(), QStringLiteral("Rock"));
    EXPECT_TRUE(page->editDidCommit(page->titleEditViewController(), QStringLiteral("Rock")));
    EXPECT_EQ(database->queryMusicPlaylistWithPlaylistID(id)->playlistName(), QStringLiteral("Rock"));
    EXPECT_TRUE(page->editDidCommit(page->titleEditViewController(), QStringLiteral("Jazz")));
    EXPECT_EQ(group->groupName(), QStringLiteral("Jazz"));
    EXPECT_EQ(database->queryMusicPlaylistWithPlaylistID(id)->playlistName(), QStringLiteral("Jazz"));
}

TEST_F(classicPlaylistDetail, theSubmenuListsTheOtherPlaylistsFromTag1001)
{
    const QString x = playlist(QStringLiteral("PL-X"), QStringLiteral("X"), songs({"K"}));
    playlist(QStringLiteral("PL-Y"), QStringLiteral("Y"), {"K"});
    open(x, QStringLiteral("X"));
    const std::unique_ptr<QMenu> menu = page->playlistMenu();
    const QList<QAction*> items = menu->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[0]->text(), text("RightMenu_AddPlayList"));
    EXPECT_EQ(PCMusicSongActions::menuTagOf(items[0]), 1000);
    EXPECT_TRUE(items[1]->isSeparator());
    QStringList titles;
    int tag = 1000;
    for (qsizetype i = 2; i < items.size(); ++i) {
        titles.append(items[i]->text());
        EXPECT_EQ(PCMusicSongActions::menuTagOf(items[i]), ++tag);
    }
    // The fixture's own playlist and Y; never the one shown.
    EXPECT_FALSE(titles.contains(QStringLiteral("X")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Y")));
    EXPECT_EQ(PCMusicSongActions::menuObjectOf(items[2 + titles.indexOf(QStringLiteral("Y"))]).toString(),
              QStringLiteral("PL-Y"));
}

TEST_F(classicPlaylistDetail, theHeaderCountsSongsAndWholeMinutes)
{
    struct Case
    {
        qint64 count;
        qint64 ms;
        QString line;
    };
    const QString songs0 = PCGroupContent::songsCountText(0);
    const QString song = PCGroupContent::songsCountText(1);
    const QString songs2 = PCGroupContent::songsCountText(2);
    ASSERT_EQ(songs0, QStringLiteral("0 Songs"));
    ASSERT_EQ(song, QStringLiteral("1 Song"));
    ASSERT_EQ(songs2, QStringLiteral("2 Songs"));
    // Each word agrees with its number: the singular for one alone.
    const Case cases[] = {
        {0, 0, songs0 + QStringLiteral(" - 0 ") + text("Minutes")},
        {1, 59'999, song + QStringLiteral(" - 0 ") + text("Minutes")},
        {1, 60'000, song + QStringLiteral(" - 1 ") + text("Minute")},
        {2, 119'999, songs2 + QStringLiteral(" - 1 ") + text("Minute")},
        {2, 120'000, songs2 + QStringLiteral(" - 2 ") + text("Minutes")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PCPlaylistDetailViewController::descriptionLine(c.count, c.ms), c.line) << c.ms;

    const QString id = playlist(QStringLiteral("PL-H"), QStringLiteral("Header"), this->songs({"K", "L"}));
    open(id, QStringLiteral("Header"));
    group->setGroupContensCount(2);
    group->setGroupDuration(120'000);
    page->refreshGroup();
    EXPECT_EQ(page->descriptionText(), songs2 + QStringLiteral(" - 2 ") + text("Minutes"));
    EXPECT_TRUE(page->playsField()->isVisibleTo(page->view()));
    EXPECT_TRUE(page->playsField()->text().startsWith(text("Music_Detail_Plays")));
}

TEST_F(classicPlaylistDetail, theDragImageIsTheFirstCoverFadedWithARedCountBadge)
{
    const QString id = playlist(QStringLiteral("PL-I"), QStringLiteral("Image"), songs({"K", "L", "M"}));
    open(id, QStringLiteral("Image"));
    QPoint offset;
    const QImage image = page->playlistTableView()->dragImageForRowsWithIndexes({0, 2}, {}, nullptr, offset);
    ASSERT_EQ(image.size(), QSize(60, 60));
    // The badge: 20 high with its lower edge 10 above the bottom and its
    // right edge 5 from the right: red left of the white count in its middle.
    const QColor badge = image.pixelColor(38, 40);
    EXPECT_GT(badge.red(), 180);
    EXPECT_LT(badge.green(), 80);
    EXPECT_LT(badge.blue(), 80);
    // The thumbnail (the 40 × 40 top-left) at 0.4: partly transparent.
    const QColor cover = image.pixelColor(20, 20);
    EXPECT_GT(cover.alpha(), 60);
    EXPECT_LT(cover.alpha(), 140);
    // Without the page's picture a drag of several rows has none.
    page->playlistTableView()->setPlaylistTableDelegate(nullptr);
    EXPECT_TRUE(page->playlistTableView()->dragImageForRowsWithIndexes({0, 2}, {}, nullptr, offset).isNull());
    page->playlistTableView()->setPlaylistTableDelegate(page.get());
}

TEST_F(classicPlaylistDetail, keysAndThePlayingMarkFollowTheSelectionAndThePlayer)
{
    const QString id = playlist(QStringLiteral("PL-P"), QStringLiteral("Play"), songs({"K", "L", "M"}));
    open(id, QStringLiteral("Play"));
    page->activate();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent remove(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Nothing selected: Return is taken and does nothing, Delete is not.
    EXPECT_TRUE(page->keyDown(page->playlistTableView(), &enter));
    EXPECT_FALSE(page->keyDown(page->playlistTableView(), &remove));
    EXPECT_FALSE(page->isSelected());
    rows()->setSelectionIndexes({1});
    EXPECT_TRUE(page->isSelected());
    EXPECT_EQ(PCMediaSelectionCenter::sharedPCMediaSelectionCenter()->selectedMedia().size(), 1);

    // The player's song gets the mark, the others lose it.
    const PCMusicContentPtr playing = rows()->arrangedObjects().at(2);
    OBLNotificationCenter::defaultCenter()->post(
        OBLNotification::make(QStringLiteral("PC_NOTIFICATION_MUSICPLAYING"), PCMusicContentPtr(playing)));
    mappooltest::NotificationLog::settle();
    EXPECT_FALSE(playing->musicPlayingImage().isNull());
    EXPECT_TRUE(rows()->arrangedObjects().at(0)->musicPlayingImage().isNull());

    // A search folds case and accents; cancelling it shows every song.
    page->searchMedia(QStringLiteral("m"));
    EXPECT_EQ(shown(), QStringList{"M"});
    page->cancelSearch();
    EXPECT_EQ(shown(), (QStringList{"K", "L", "M"}));
    page->deactivate();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(page->playlistMusicContents().size(), 3);
}

TEST_F(classicPlaylistDetail, theSearchIgnoresCaseAndAccents)
{
    const QString id = playlist(QStringLiteral("PL-A"), QStringLiteral("Accents"), songs({"abe", "Bébé", "Cid"}));
    open(id, QStringLiteral("Accents"));
    page->searchMedia(QStringLiteral("BE"));
    EXPECT_EQ(shown(), (QStringList{"abe", "Bébé"}));
}
