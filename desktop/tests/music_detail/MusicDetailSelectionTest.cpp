// One selection across the detail page's track tables: plain and Shift
// clicks, the arrow keys, Select All, Return and Delete, and a menu that
// outlives the cell it was opened on.
#include "MusicDetailTestSupport.h"

#include "QVMediaSelectionCenter.h"

#include <QAction>
#include <QMenu>

using namespace detailtest;

namespace {

class SelectionTest : public MusicDetailTest
{
protected:
    // An artist with albums A1 ... An of five songs each.
    void openAlbums(int count, int height = 1000)
    {
        for (int i = 1; i <= count; ++i)
            albums.append(addAlbum(QStringLiteral("A%1").arg(i), 5));
        page = OBLViewController::make<QVMusicDetailViewController>();
        page->view()->resize(900, height);
        page->view()->show();
        open(QVMusicGroupContent::TypeArtist, QStringLiteral("Artist"));
    }
    QVMusicDetailCellViewController* album(int number) const { return cell(QStringLiteral("A%1").arg(number)); }
    QStringList songsOf(int number, QList<int> rows) const
    {
        QStringList ids;
        for (int row : rows)
            ids.append(albums.at(number - 1).at(row));
        return ids;
    }

    QList<QStringList> albums;
};

QStringList sorted(QStringList ids)
{
    ids.sort();
    return ids;
}

} // namespace

TEST_F(SelectionTest, aShiftClickRangeRunsAcrossTablesFromTheFixedEnd)
{
    openAlbums(4);
    click(album(4), 1);
    click(album(1), 3);
    EXPECT_EQ(selectedIDs(), songsOf(1, {3}));
    EXPECT_TRUE(selectedRows(album(4)).isEmpty());

    click(album(3), 2, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(album(1)), rows(3, 4));
    EXPECT_EQ(selectedRows(album(2)), rows(0, 4));
    EXPECT_EQ(selectedRows(album(3)), rows(0, 2));
    EXPECT_TRUE(selectedRows(album(4)).isEmpty());
    EXPECT_EQ(selectedIDs(), sorted(songsOf(1, {3, 4}) + songsOf(2, rows(0, 4)) + songsOf(3, {0, 1, 2})));

    // Within one table, either way from the fixed end.
    click(album(2), 1);
    click(album(2), 3, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(album(2)), rows(1, 3));
    click(album(2), 0, Qt::ShiftModifier);
    EXPECT_EQ(selectedRows(album(2)), rows(0, 1));
    EXPECT_TRUE(selectedRows(album(1)).isEmpty());
    EXPECT_EQ(selectedIDs(), songsOf(2, {0, 1}));
}

TEST_F(SelectionTest, arrowKeysCrossFromOneTableToTheNext)
{
    openAlbums(3);
    // Nothing selected: the first song of the first album.
    // The page opened with the first song selected.
    EXPECT_EQ(selectedIDs(), songsOf(1, {0}));
    page->deselectAllItems();
    key(album(2), Qt::Key_Down);
    EXPECT_EQ(selectedIDs(), songsOf(1, {0}));

    click(album(1), 4);
    key(album(1), Qt::Key_Down);
    EXPECT_TRUE(selectedRows(album(1)).isEmpty());
    EXPECT_EQ(selectedRows(album(2)), QList<int>{0});
    EXPECT_EQ(selectedIDs(), songsOf(2, {0}));

    key(album(2), Qt::Key_Up);
    EXPECT_EQ(selectedIDs(), songsOf(1, {4}));

    // The last song of the last album stays.
    click(album(3), 4);
    key(album(3), Qt::Key_Down);
    EXPECT_EQ(selectedIDs(), songsOf(3, {4}));

    // Shift+Up on row 0 leaves that table and takes the last song above.
    click(album(2), 0);
    key(album(2), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_TRUE(selectedRows(album(2)).isEmpty());
    EXPECT_EQ(selectedIDs(), songsOf(1, {4}));

    // Shift+Down on a last row keeps it and adds the next album's first.
    click(album(1), 4);
    key(album(1), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selectedIDs(), sorted(songsOf(1, {4}) + songsOf(2, {0})));
}

TEST_F(SelectionTest, selectAllTakesTheShownTablesThenTheRowsScrolledIntoView)
{
    openAlbums(8, 600);
    const int shown = page->registeredCellCount();
    ASSERT_LT(shown, 8);
    page->selectAllSongs();
    EXPECT_TRUE(page->isKeyboardSelectAll());
    EXPECT_EQ(selectedIDs().size(), shown * 5);

    DCWaterfallView* waterfall = page->waterfallController()->waterfallView();
    // Row by row, so that every row comes into view once.
    while (waterfall->verticalScrollBar()->value() < waterfall->verticalScrollBar()->maximum()) {
        waterfall->verticalScrollBar()->setValue(waterfall->verticalScrollBar()->value() + 100);
        ASSERT_TRUE(settled());
    }
    ASSERT_TRUE(spinUntil([] { return QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionCount() == 40; }));

    QVMusicDetailCellViewController* last = album(8);
    ASSERT_NE(last, nullptr);
    click(last, 2);
    EXPECT_FALSE(page->isKeyboardSelectAll());
    EXPECT_EQ(selectedIDs(), songsOf(8, {2}));
}

TEST_F(SelectionTest, theSelectAllKeysSelectEveryShownTable)
{
    openAlbums(2);
    page->view()->activateWindow();
    album(2)->tableView()->setFocus();
    QTest::keyClick(album(2)->tableView(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(page->isKeyboardSelectAll());
    EXPECT_EQ(selectedIDs().size(), 10);
}

TEST_F(SelectionTest, aClickBelowTheLastSongClearsAndReturnPlaysWhileDeleteNeedsASelection)
{
    openAlbums(2);
    PlayRecorder plays;
    click(album(1), 2);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(page->keyDown(album(1)->tableView(), &enter, album(1)->albumContent()));
    ASSERT_TRUE(spinUntil([&] { return !plays.take().isEmpty(); }));

    QVTableView* table = album(1)->tableView();
    const QRect last = table->visualRect(table->model()->index(4, 2));
    clickAt(table, QPoint(last.center().x(), last.bottom() + 5));
    EXPECT_TRUE(selectedIDs().isEmpty());
    EXPECT_TRUE(selectedRows(album(1)).isEmpty());

    QKeyEvent remove(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    EXPECT_FALSE(page->keyDown(table, &remove, album(1)->albumContent()));
}

TEST_F(SelectionTest, aMenuWhoseCellIsReusedStillActsOnItsSong)
{
    openAlbums(8, 600);
    QVMusicDetailCellViewController* first = album(1);
    ASSERT_NE(first, nullptr);
    activateApplication();
    std::unique_ptr<QMenu> menu(page->contextMenu(first->tableView(), 1, first->albumContent()));
    ASSERT_TRUE(menu);
    EXPECT_EQ(selectedIDs(), songsOf(1, {1}));

    // The first row scrolls away; its cell shows another album.
    DCWaterfallView* waterfall = page->waterfallController()->waterfallView();
    waterfall->verticalScrollBar()->setValue(waterfall->verticalScrollBar()->maximum());
    ASSERT_TRUE(settled());
    EXPECT_EQ(album(1), nullptr);
    for (int number = 2; number <= 8; ++number) {
        if (QVMusicDetailCellViewController* shown = album(number)) {
            EXPECT_EQ(shown->albumContent()->uuid(), QStringLiteral("A%1").arg(number));
        }
    }

    PlayRecorder plays;
    QAction* play = menu->findChild<QAction*>(QStringLiteral("RightMenu_Play"));
    ASSERT_NE(play, nullptr);
    play->trigger();
    QList<PlayRecorder::Play> recorded;
    ASSERT_TRUE(spinUntil([&] { return !(recorded = plays.take()).isEmpty(); }));
    ASSERT_GE(recorded.first().index, 0);
    EXPECT_EQ(recorded.first().ids.value(recorded.first().index), albums[0][1]);
}

TEST_F(SelectionTest, selectAllAndScrollingWhileTheTablesStillLoadEndWithEverySong)
{
    // Three pages of songs per table, so that Select All and the scrolling
    // meet tables still publishing from their workers.
    int total = 0;
    for (int i = 1; i <= 6; ++i) {
        albums.append(addAlbum(QStringLiteral("A%1").arg(i), 90));
        total += 90;
    }
    page = OBLViewController::make<QVMusicDetailViewController>();
    page->view()->resize(900, 700);
    page->view()->show();
    auto group = std::make_shared<QVMusicGroupContent>();
    group->setGroupType(QVMusicGroupContent::TypeArtist);
    group->setUuid(QStringLiteral("Artist"));
    group->setRootUUID(QStringLiteral("Artist"));
    auto source = std::make_shared<QVMusicDetailCVDataSource>();
    source->setMusicContent(group);
    page->showContent(source, QStringLiteral("Artist"));
    ASSERT_TRUE(spinUntil([&] { return page->registeredCellCount() > 0; }));
    page->selectAllSongs();

    DCWaterfallView* waterfall = page->waterfallController()->waterfallView();
    QScrollBar* bar = waterfall->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + 150);
        QCoreApplication::processEvents();
    }
    // Select All came before the first row's songs: it stays the selection.
    ASSERT_TRUE(settled());
    EXPECT_TRUE(page->isKeyboardSelectAll());
    // Rows the quick scroll skipped take their songs once they come into view.
    bar->setValue(0);
    ASSERT_TRUE(settled());
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + 100);
        ASSERT_TRUE(settled());
    }
    ASSERT_TRUE(spinUntil([&] { return QVMediaSelectionCenter::sharedQVMediaSelectionCenter()->getSelectionCount() == total; }));
    for (int i = 1; i <= 6; ++i) {
        if (QVMusicDetailCellViewController* shown = album(i)) {
            EXPECT_EQ(selectedRows(shown), rows(0, 89)) << i;
        }
    }
    bar->setValue(0);
    ASSERT_TRUE(settled());
    ASSERT_NE(album(1), nullptr);
    EXPECT_EQ(selectedRows(album(1)), rows(0, 89));
}
