// The media pages' base: Shift-click runs from the anchor (also with one row
// selected), arrow keys step and wrap over empty rows, Shift-arrows grow
// and shrink the selection without wrapping; the AAC check; a list page
// empties its array controller when deactivated.
#include "PCCollectionView.h"
#include "PCListViewController.h"
#include "PCMediaViewController.h"
#include "PCMusicContent.h"

#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

QList<bool> rowsOf(const char* pattern) // '.' a song, 'e' an empty row
{
    QList<bool> rows;
    for (const char* c = pattern; *c; ++c)
        rows.append(*c == 'e');
    return rows;
}

std::shared_ptr<PCMusicContent> song(const char* path)
{
    auto content = std::make_shared<PCMusicContent>();
    content->setMusicPath(QString::fromLatin1(path));
    return content;
}

} // namespace

TEST(controllersMediaView, shiftClickRunsFromTheAnchor)
{
    struct Case
    {
        QList<int> selected;
        qint64 anchor;
        int clicked;
        QList<int> expected;
    };
    const Case cases[] = {
        {{}, 2, 5, {2, 3, 4, 5}},
        {{}, 5, 3, {3, 4, 5}},
        {{4}, 4, 6, {4, 5, 6}}, // one row: from the anchor, never from row 0
        {{1, 8}, 4, 6, {1, 4, 5, 6, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PCMediaViewController::shiftClickSelection(c.selected, c.anchor, c.clicked), c.expected)
            << c.anchor << "->" << c.clicked;
}

TEST(controllersMediaView, arrowKeysStepWrapAndSkipEmptyRows)
{
    struct Case
    {
        const char* rows;
        QList<int> selected;
        qint64 anchor;
        int key;
        bool shift;
        QList<int> expected;
        qint64 expectedAnchor;
    };
    const Case cases[] = {
        {"....", {3}, 3, Qt::Key_Down, false, {0}, 0},         // wraps to the first row
        {"....", {0}, 0, Qt::Key_Up, false, {3}, 3},           // and to the last
        {"..e.", {1}, 1, Qt::Key_Right, false, {3}, 3},        // skips the empty row
        {"....", {}, 2, Qt::Key_Left, false, {3}, 3},          // nothing selected: the last row
        {"....", {}, 2, Qt::Key_Down, false, {0}, 0},          // or the first
        {"....", {3}, 3, Qt::Key_Down, true, {3}, 3},          // Shift at the end: nothing
        {"....", {1}, 1, Qt::Key_Down, true, {1, 2}, 2},       // Shift grows
        {"....", {1, 2}, 2, Qt::Key_Up, true, {1}, 1},         // and shrinks
        {".e..", {0}, 0, Qt::Key_Down, true, {0, 1, 2}, 2},    // over an empty row
        {"....", {1}, 1, Qt::Key_Escape, false, {1}, 1},       // not an arrow
    };
    for (const Case& c : cases) {
        const auto move =
            PCMediaViewController::arrowKeySelection(rowsOf(c.rows), c.selected, c.anchor, c.key, c.shift);
        EXPECT_EQ(move.selection, c.expected) << c.rows << " key " << c.key << " shift " << c.shift;
        EXPECT_EQ(move.anchor, c.expectedAnchor) << c.rows << " key " << c.key << " shift " << c.shift;
    }

    // Shift-up then Shift-down gives the earlier selection back.
    const QList<bool> rows = rowsOf("......");
    const auto up = PCMediaViewController::arrowKeySelection(rows, {3}, 3, Qt::Key_Up, true);
    const auto down = PCMediaViewController::arrowKeySelection(rows, up.selection, up.anchor, Qt::Key_Down, true);
    EXPECT_EQ(down.selection, QList<int>{3});
    EXPECT_EQ(down.anchor, 3);
}

TEST(controllersMediaView, aacCheckCountsOnlySongsThatAreThere)
{
    struct Case
    {
        QList<std::shared_ptr<PCMusicContent>> songs;
        bool allAAC;
    };
    const Case cases[] = {
        {{}, true},
        {{song("/m/a.aac"), song("/m/b.AAC")}, true},
        {{song("/m/a.aac"), song("/m/b.m4a")}, false},
        {{nullptr, song("/m/a.aac")}, true}, // an empty row is not a song
    };
    for (const Case& c : cases) {
        PCMediaViewController page;
        page.checkAACMusic(c.songs);
        EXPECT_EQ(page.isAllAACMusicFile(), c.allAAC) << c.songs.size();
    }
}

TEST(controllersMediaView, listPageClicksKeysAndDeactivationDriveItsArrayController)
{
    QStandardItemModel objects;
    for (const char* name : {"a", "b", "c", "d", "e"})
        objects.appendRow(new QStandardItem(QString::fromLatin1(name)));
    QSortFilterProxyModel arranged;
    arranged.setSourceModel(&objects);
    auto page = OBLViewController::make<PCListViewController>();
    page->setArrayController(&arranged);
    QItemSelectionModel* selection = page->selectionModel();
    ASSERT_NE(selection, nullptr);

    const auto rows = [&] {
        QList<int> selected;
        for (const QModelIndex& index : selection->selectedRows())
            selected.append(index.row());
        std::sort(selected.begin(), selected.end());
        return selected;
    };
    selection->select(arranged.index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    page->itemClickWithShift(selection, 1, Qt::NoModifier, 1); // plain click: the anchor
    page->itemClickWithShift(selection, 3, Qt::ShiftModifier, 1);
    EXPECT_EQ(rows(), (QList<int>{1, 2, 3}));

    // Shift with another modifier held is a plain move.
    QKeyEvent shiftCtrlDown(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier);
    page->keyDirectWithShift(page->collectionView(), selection, &shiftCtrlDown);
    EXPECT_EQ(rows(), QList<int>{2});
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    page->keyDirectWithShift(page->collectionView(), selection, &shiftDown);
    EXPECT_EQ(rows(), (QList<int>{2, 3}));

    arranged.setFilterFixedString(QStringLiteral("b"));
    page->activate();
    EXPECT_TRUE(page->isActive());
    page->deactivate();
    EXPECT_FALSE(page->isActive());
    EXPECT_TRUE(arranged.filterRegularExpression().pattern().isEmpty());
    EXPECT_EQ(objects.rowCount(), 0);
    EXPECT_EQ(arranged.rowCount(), 0);
    EXPECT_TRUE(selection->selectedRows().isEmpty());
}
