// The hover tables: what the page hears as the mouse moves, clicks, scrolls
// and types, and how the selection is drawn.
#include "OBLControlsTestKit.h"
#include "PCTextColours.h"
#include "QVTableView.h"
#include "QVTableViewDragDropDelegate.h"
#include "TablesTestSupport.h"

#include <QAction>
#include <QDrag>
#include <QMimeData>
#include <QListView>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tablestest;

// The waterfall view belongs to the gallery; the tables know it only by its
// class name. Moc sees the stand-in under that name, the compiler under
// another, so that it never clashes with the gallery's own class.
#ifndef Q_MOC_RUN
#define DCWaterfallView TablesWaterfallStandIn
#endif
class DCWaterfallView : public QListView
{
    Q_OBJECT
public:
    using QListView::QListView;
};

namespace {

QPoint rowPoint(int row, int x = 150)
{
    return {x, row * 20 + 10};
}

struct HoverTable
{
    std::unique_ptr<QStandardItemModel> model = tableModel(5, {QStringLiteral("Indicator"), QStringLiteral("Name")});
    QVTableView table;
    RecordingDelegate delegate;

    HoverTable()
    {
        table.setModel(model.get());
        layOut(table, {20, 200});
        table.setTableDelegate(&delegate);
    }
};

class DragImages : public QVTableViewDragDropDelegate
{
public:
    QList<int> rows;
    QPixmap dragImageForRowsWithIndexes(QVTableView*, const QList<int>& dragged, const QList<int>&, const QEvent*,
                                        QPoint& offset) override
    {
        rows = dragged;
        offset = {3, 4};
        QPixmap image(10, 10);
        image.fill(Qt::red);
        return image;
    }
};

} // namespace

TEST(HoverTableView, movesExitsAndSelectedRowsTellThePageAsTheHoverRowChanges)
{
    struct Case
    {
        const char* name;
        QList<int> selected;
        QList<int> moves; // rows; -1 is a leave
        QStringList heard;
        int hoverRow;
    };
    const Case cases[] = {
        {"onto a row", {}, {2}, {"move 2"}, 2},
        {"row 2 to row 3", {}, {2, 3}, {"move 2", "exit 2", "move 3"}, 3},
        {"within one row", {}, {2, 2}, {"move 2", "exit 2", "move 2"}, 2},
        {"onto a selected row", {3}, {2, 3}, {"move 2", "exit 2"}, -1},
        {"off a selected row", {3}, {3, 4}, {"move 4"}, 4},
        {"below the last row", {}, {2, 7}, {"move 2", "exit 2"}, -1},
        {"leaving", {}, {1, -1}, {"move 1", "exit 1"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoverTable fixture;
        EXPECT_EQ(fixture.table.hoverRowIndex(), -1);
        for (int row : c.selected)
            fixture.table.selectRow(row);
        for (int row : c.moves) {
            if (row < 0)
                leave(fixture.table);
            else
                moveTo(fixture.table, rowPoint(row));
        }
        EXPECT_EQ(fixture.delegate.heard, c.heard);
        EXPECT_EQ(fixture.table.hoverRowIndex(), c.hoverRow);
    }
}

TEST(HoverTableView, clicksGoToTheIndicatorOrTheGeneralHandlerAfterTheTablesOwn)
{
    struct Case
    {
        const char* name;
        bool general;
        QPoint at;
        QStringList heard;
        int selectedAfter; // rows selected once the click is over
        int selectedWhenGeneral;
    };
    const Case cases[] = {
        {"indicator column", true, rowPoint(2, 10), {"indicator 2 0"}, 1, -1},
        {"indicator column, no general handler", false, rowPoint(2, 10), {"indicator 2 0"}, 1, -1},
        {"a row", true, rowPoint(2), {"general 2 1"}, 1, 1},
        {"below the last row", true, rowPoint(8), {"general -1 1"}, 0, 0},
        {"right of every column", true, rowPoint(2, 260), {"general 2 -1"}, 0, 0},
        {"a row, no general handler", false, rowPoint(3), {}, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoverTable fixture;
        fixture.delegate.general = c.general;
        fixture.table.selectRow(0);
        QTest::mouseClick(fixture.table.viewport(), Qt::LeftButton, {}, c.at);
        EXPECT_EQ(fixture.delegate.heard, c.heard);
        EXPECT_EQ(fixture.table.selectionModel()->selectedRows().size(), c.selectedAfter);
        EXPECT_EQ(fixture.delegate.selectedWhenGeneral, c.selectedWhenGeneral);
        // The indicator column never changes the selection.
        if (c.at.x() < 20) {
            EXPECT_TRUE(fixture.table.selectionModel()->isRowSelected(0, {}));
        }
        EXPECT_FALSE(fixture.table.isDragging());
    }
}

TEST(HoverTableView, aClickThatStartsARowDragReportsNoGeneralMouseDown)
{
    struct Case
    {
        const char* name;
        bool dragImages;
        QStringList heard;
    };
    const Case cases[] = {
        {"with a drag image delegate", true, {}},
        {"without one", false, {"general 1 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoverTable fixture;
        DragImages images;
        fixture.delegate.general = true;
        fixture.table.setDragEnabled(true);
        if (c.dragImages)
            fixture.table.setDragDropDelegate(&images);
        fixture.table.selectRow(1);
        QTest::mousePress(fixture.table.viewport(), Qt::LeftButton, {}, rowPoint(1));
        moveTo(fixture.table, rowPoint(1) + QPoint(5, 0), Qt::LeftButton);
        moveTo(fixture.table, rowPoint(1) + QPoint(40, 30), Qt::LeftButton);
        QTest::mouseRelease(fixture.table.viewport(), Qt::LeftButton, {}, rowPoint(1) + QPoint(40, 30));
        EXPECT_EQ(fixture.delegate.heard, c.heard);
        EXPECT_EQ(images.rows, c.dragImages ? QList<int>{1} : QList<int>{});
        EXPECT_FALSE(fixture.table.isDragging());
    }
}

TEST(HoverTableView, theRowDragCarriesTheModelsDataAndTheDelegatesImage)
{
    HoverTable fixture;
    DragImages images;
    fixture.table.setDragDropDelegate(&images);
    fixture.table.selectRow(2);
    std::unique_ptr<QDrag> drag = fixture.table.rowDrag(nullptr);
    ASSERT_TRUE(drag);
    EXPECT_TRUE(drag->mimeData()->hasFormat(QStringLiteral("application/x-qstandarditemmodeldatalist")));
    EXPECT_EQ(drag->pixmap().size(), QSize(10, 10));
    EXPECT_EQ(drag->hotSpot(), QPoint(3, 4));
    EXPECT_TRUE(fixture.table.isDragging());

    fixture.table.setDragDropDelegate(nullptr);
    fixture.table.setIsDragging(false);
    drag = fixture.table.rowDrag(nullptr);
    ASSERT_TRUE(drag);
    EXPECT_TRUE(drag->pixmap().isNull());
    EXPECT_FALSE(fixture.table.isDragging());
}

TEST(HoverTableView, keysGoToTheDelegateAndNoFurther)
{
    HoverTable fixture;
    fixture.table.selectRow(1);
    fixture.table.setCurrentIndex(fixture.model->index(1, 1));
    for (bool answer : {false, true}) {
        fixture.delegate.keyAnswer = answer;
        key(fixture.table, Qt::Key_Down);
    }
    EXPECT_EQ(fixture.delegate.heard, (QStringList{"key Down", "key Down"}));
    EXPECT_TRUE(fixture.table.selectionModel()->isRowSelected(1, {}));

    fixture.table.setTableDelegate(nullptr);
    key(fixture.table, Qt::Key_Down);
    EXPECT_TRUE(fixture.table.selectionModel()->isRowSelected(1, {}));
}

TEST(HoverTableView, selectAllFromAMenuItemGoesToTheDelegateThatTakesIt)
{
    struct Case
    {
        const char* name;
        bool taken;
        bool fromMenuItem;
        QStringList heard;
        int selected;
    };
    const Case cases[] = {
        {"menu item, delegate takes it", true, true, {"selectAll"}, 0},
        {"menu item, delegate does not", false, true, {}, 5},
        {"another sender", true, false, {}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoverTable fixture;
        fixture.delegate.selectAllTaken = c.taken;
        QAction item;
        QObject other;
        fixture.table.selectAll(c.fromMenuItem ? static_cast<QObject*>(&item) : &other);
        EXPECT_EQ(fixture.delegate.heard, c.heard);
        EXPECT_EQ(fixture.table.selectionModel()->selectedRows().size(), c.selected);
    }
}

TEST(HoverTableView, theContextMenuIsTheDelegatesForTheRowUnderTheClick)
{
    HoverTable fixture;
    QMenu menu;
    menu.addAction(QStringLiteral("one"));
    for (QMenu* given : {static_cast<QMenu*>(nullptr), &menu}) {
        fixture.delegate.menu = given;
        for (int row : {3, 9}) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, rowPoint(row),
                                    fixture.table.viewport()->mapToGlobal(rowPoint(row)));
            QApplication::sendEvent(fixture.table.viewport(), &event);
        }
    }
    EXPECT_EQ(fixture.delegate.heard, (QStringList{"menu 3", "menu -1", "menu 3", "menu -1"}));
    EXPECT_TRUE(menu.isVisible());
    menu.close();
}

TEST(HoverTableView, theHighlightLeavesOutTheIndicatorColumnWhenDrawnFromTheLeftEdge)
{
    const QColor highlight = PCTextColours::blue();
    struct Case
    {
        const char* name;
        QStringList identifiers;
        QList<int> widths;
        QList<std::pair<int, bool>> probes; // x, highlighted
    };
    const Case cases[] = {
        {"Indicator 20 wide", {"Indicator", "Name"}, {20, 200}, {{5, false}, {19, false}, {20, true}, {290, true}}},
        {"Indicator and PlayingImage", {"Indicator", "PlayingImage", "Name"}, {20, 16, 200},
         {{30, false}, {36, true}}},
        {"no marks", {"Name", "Size"}, {100, 100}, {{0, true}, {150, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = tableModel(4, c.identifiers);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < c.identifiers.size(); ++column)
                model->item(row, column)->setText({});
        PCHoverTableView table;
        table.setModel(model.get());
        layOut(table, c.widths);
        table.selectRow(1);
        const QImage shot = table.viewport()->grab().toImage();
        for (const auto& [x, lit] : c.probes) {
            SCOPED_TRACE(x);
            EXPECT_EQ(shot.pixelColor(x, 30) == highlight, lit);
            EXPECT_NE(shot.pixelColor(x, 50), highlight);
        }
    }
}

TEST(HoverTableView, insideAWaterfallTheWheelScrollsTheWaterfallUnlessTheTableScrollsItself)
{
    struct Case
    {
        const char* name;
        bool inWaterfall;
        bool isScroll;
        bool waterfallScrolls;
    };
    const Case cases[] = {
        {"inside a waterfall", true, false, true},
        {"inside a waterfall, isScroll", true, true, false},
        {"on its own", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parkCursor();
        QStandardItemModel items(50, 1);
        DCWaterfallView waterfall;
        waterfall.setModel(&items);
        waterfall.resize(200, 200);
        QWidget holder;
        auto model = tableModel(40, {QStringLiteral("Name")});
        auto* table = new PCHoverTableView(c.inWaterfall ? waterfall.viewport() : &holder);
        table->setModel(model.get());
        layOut(*table, {200}, {200, 100});
        table->setIsScroll(c.isScroll);
        RecordingDelegate delegate;
        table->setTableDelegate(&delegate);
        waterfall.show();
        holder.show();
        moveTo(*table, rowPoint(1));

        QWheelEvent wheel(QPointF(50, 50), table->viewport()->mapToGlobal(QPointF(50, 50)), {}, {0, -240},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table->viewport(), &wheel);
        EXPECT_EQ(waterfall.verticalScrollBar()->value() > 0, c.waterfallScrolls);
        EXPECT_EQ(table->verticalScrollBar()->value() > 0, !c.waterfallScrolls);
        EXPECT_EQ(table->hoverRowIndex(), -1);
        EXPECT_EQ(delegate.heard, (QStringList{"move 1", "exit 1"}));
    }
}

#include "HoverTableViewTest.moc"
