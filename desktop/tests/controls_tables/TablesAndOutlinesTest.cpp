// The sheet and plain tables, the outlines and the two tracking views: keys,
// clicks, row bands and selection colours, and what the delegates hear.
#include "PCLogControl.h"
#include "PCSheetTableView.h"
#include "PCTableView.h"
#include "PCTableViewDelegate.h"
#include "PCTextColours.h"
#include "QVKeyboardTrackingView.h"
#include "QVKeyboardTrackingViewDelegate.h"
#include "QVMouseTrackingView.h"
#include "QVMouseTrackingViewDelegate.h"
#include "QVOutlineView.h"
#include "TablesTestSupport.h"

#include <QListView>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <mutex>
#include <string>

using namespace tablestest;

#ifndef Q_MOC_RUN
#define DCWaterfallView OutlinesWaterfallStandIn
#endif
// The gallery's waterfall view as the outline knows it: by class name.
class DCWaterfallView : public QListView
{
    Q_OBJECT
public:
    using QListView::QListView;
};

namespace {

class KeysAllowed : public PCTableViewDelegate
{
public:
    bool answer = true;
    int asked = 0;
    bool keyDown(QAbstractItemView*, QKeyEvent*) override
    {
        ++asked;
        return answer;
    }
};

std::unique_ptr<QStandardItemModel> blankModel(int rows)
{
    auto model = tableModel(rows, {QStringLiteral("Name")});
    for (int row = 0; row < rows; ++row)
        model->item(row)->setText({});
    return model;
}

// Three nodes; the first holds two children, shown.
std::unique_ptr<QStandardItemModel> treeModel()
{
    auto model = std::make_unique<QStandardItemModel>();
    for (int node = 0; node < 3; ++node) {
        auto* item = new QStandardItem(QStringLiteral("node %1").arg(node));
        if (node == 0) {
            item->appendRow(new QStandardItem(QStringLiteral("child a")));
            item->appendRow(new QStandardItem(QStringLiteral("child b")));
        }
        model->appendRow(item);
    }
    return model;
}

void layOutTree(QTreeView& outline, QAbstractItemModel& model)
{
    outline.setModel(&model);
    outline.setUniformRowHeights(true);
    outline.setFrameShape(QFrame::NoFrame);
    outline.expandAll();
    outline.resize(200, 200);
}

class MouseHeard : public QVMouseTrackingViewDelegate
{
public:
    QStringList heard;
    void mouseTrackingViewClickWithShift(QVMouseTrackingView*, const QEvent*) override { heard << "click"; }
    void mouseTrackingViewWasDoubleClicked(QVMouseTrackingView*, const QEvent*) override { heard << "double"; }
    void mouseTrackingViewWasRightClicked(QVMouseTrackingView*, const QEvent*) override { heard << "right"; }
    void mouseTrackingViewMouseDown(QVMouseTrackingView*, const QEvent*) override { heard << "down"; }
    void mouseTrackingViewMouseMoved(QVMouseTrackingView*, const QEvent*) override { heard << "moved"; }
    void mouseTrackingViewMouseEntered(QVMouseTrackingView*, const QEvent*) override { heard << "entered"; }
    void mouseTrackingViewMouseExited(QVMouseTrackingView*, const QEvent*) override { heard << "exited"; }
};

class KeysHeard : public QVKeyboardTrackingViewDelegate
{
public:
    QList<int> batches;
    bool interpretKeyEvents(const QList<QKeyEvent*>& events) override
    {
        batches << int(events.size());
        return false;
    }
};

} // namespace

TEST(PlainTables, onlyTheArrowsTheDelegateAllowsMoveTheSelection)
{
    struct Case
    {
        const char* name;
        bool withDelegate;
        bool answer;
        Qt::Key key;
        int selectedAfter;
    };
    const Case cases[] = {
        {"down, allowed", true, true, Qt::Key_Down, 2},
        {"up, allowed", true, true, Qt::Key_Up, 0},
        {"return, allowed", true, true, Qt::Key_Return, 1},
        {"down, refused", true, false, Qt::Key_Down, 1},
        {"down, no delegate", false, false, Qt::Key_Down, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = tableModel(4, {QStringLiteral("Name")});
        PCTableView table;
        table.setModel(model.get());
        layOut(table, {200});
        KeysAllowed delegate;
        delegate.answer = c.answer;
        if (c.withDelegate)
            table.setTableDelegate(&delegate);
        table.setCurrentIndex(model->index(1, 0));
        key(table, c.key);
        const QModelIndexList selected = table.selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first().row(), c.selectedAfter);
        EXPECT_EQ(delegate.asked, c.withDelegate ? 1 : 0);
    }
}

TEST(SheetTable, theDelegateHasTheKeysFirstAndTheTableTheRest)
{
    struct Case
    {
        const char* name;
        bool withDelegate;
        bool answer;
        int selectedAfter;
    };
    const Case cases[] = {
        {"delegate takes it", true, true, 1},
        {"delegate passes", true, false, 2},
        {"no delegate", false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = tableModel(4, {QStringLiteral("Name")});
        PCSheetTableView table;
        table.setModel(model.get());
        layOut(table, {200});
        RecordingDelegate delegate;
        delegate.keyAnswer = c.answer;
        if (c.withDelegate)
            table.setTableDelegate(&delegate);
        table.setCurrentIndex(model->index(1, 0));
        key(table, Qt::Key_Down);
        EXPECT_EQ(table.selectionModel()->selectedRows().first().row(), c.selectedAfter);
        EXPECT_EQ(delegate.heard, c.withDelegate ? QStringList{"key Down"} : QStringList{});
    }
}

TEST(Tables, rowBandsAndSelectionColoursByTable)
{
    const QColor white(Qt::white);
    const QColor grey(240, 240, 240);
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<QTableView>()> make;
        QColor evenBand;
        QColor oddBand;
        QColor selected;
    };
    const Case cases[] = {
        {"sheet table", [] { return std::make_unique<PCSheetTableView>(); }, white, grey, PCTextColours::blue()},
        {"plain table", [] { return std::make_unique<PCTableView>(); }, white, white, QColor(229, 246, 255)},
        {"hover table", [] { return std::make_unique<PCHoverTableView>(); }, white, white, PCTextColours::blue()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = blankModel(3);
        std::unique_ptr<QTableView> table = c.make();
        table->setModel(model.get());
        layOut(*table, {200});
        table->selectRow(2);
        const QImage shot = table->viewport()->grab().toImage();
        // Rows 0 and 1, then the selected row 2, then bands on below the rows.
        EXPECT_EQ(shot.pixelColor(100, 10), c.evenBand);
        EXPECT_EQ(shot.pixelColor(100, 30), c.oddBand);
        EXPECT_EQ(shot.pixelColor(100, 50), c.selected);
        EXPECT_EQ(shot.pixelColor(100, 70), c.oddBand);
        EXPECT_EQ(shot.pixelColor(250, 90), c.evenBand);
    }
}

TEST(HoverOutline, arrowKeysDoNothingButLogOtherKeysGoToTheDelegateFirst)
{
    std::mutex mutex;
    std::vector<std::string> lines;
    PCLogControl::setTestLineSink([&](const std::string& line) {
        const std::scoped_lock lock(mutex);
        lines.push_back(line);
    });
    struct Case
    {
        const char* name;
        Qt::Key key;
        bool answer;
        QStringList heard;
        bool logged;
        int currentRowAfter;
    };
    const Case cases[] = {
        {"left", Qt::Key_Left, false, {}, true, 1},
        {"down", Qt::Key_Down, false, {}, true, 1},
        {"end, delegate passes", Qt::Key_End, false, {"key End"}, false, 4},
        {"end, delegate takes it", Qt::Key_End, true, {"key End"}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        auto model = treeModel();
        QVHoverOutlineView outline;
        layOutTree(outline, *model);
        RecordingDelegate delegate;
        delegate.keyAnswer = c.answer;
        outline.setHoverDelegate(&delegate);
        outline.setCurrentIndex(outline.indexOfRow(1));
        key(outline, c.key);
        EXPECT_EQ(delegate.heard, c.heard);
        EXPECT_EQ(outline.rowOf(outline.currentIndex()), c.currentRowAfter);
        const std::scoped_lock lock(mutex);
        EXPECT_EQ(!lines.empty() && lines.back() == "don't support (left, up, right, down) keyboard", c.logged);
    }
    PCLogControl::setTestLineSink({});
}

TEST(HoverOutline, clicksBelowTheLastRowDoNothingAndTheDelegateMayTakeTheRest)
{
    struct Case
    {
        const char* name;
        int y;
        bool delegateTakes;
        QStringList heard;
        int selectedRow;
    };
    const int rowHeight = [] {
        auto model = treeModel();
        QVHoverOutlineView outline;
        layOutTree(outline, *model);
        return outline.visualRect(outline.indexOfRow(0)).height();
    }();
    const Case cases[] = {
        {"below the last row", rowHeight * 5 + 10, false, {}, 0},
        {"a row, delegate passes", rowHeight * 3 + 2, false, {"down 3 0"}, 3},
        {"a row, delegate takes it", rowHeight * 3 + 2, true, {"down 3 0"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = treeModel();
        QVHoverOutlineView outline;
        layOutTree(outline, *model);
        RecordingDelegate delegate;
        delegate.mouseDownAnswer = c.delegateTakes;
        outline.setHoverDelegate(&delegate);
        outline.selectionModel()->select(outline.indexOfRow(0), QItemSelectionModel::ClearAndSelect);
        QTest::mouseClick(outline.viewport(), Qt::LeftButton, {}, QPoint(60, c.y));
        EXPECT_EQ(delegate.heard, c.heard);
        const QModelIndexList selected = outline.selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(outline.rowOf(selected.first()), c.selectedRow);
    }
}

TEST(HoverOutline, hoverAndWheelFollowTheTables)
{
    parkCursor();
    auto model = treeModel();
    QStandardItemModel items(50, 1);
    DCWaterfallView waterfall;
    waterfall.setModel(&items);
    waterfall.resize(200, 200);
    auto* outline = new QVHoverOutlineView(waterfall.viewport());
    layOutTree(*outline, *model);
    RecordingDelegate delegate;
    outline->setHoverDelegate(&delegate);
    outline->selectionModel()->select(outline->indexOfRow(2), QItemSelectionModel::ClearAndSelect);
    waterfall.show();
    const int rowHeight = outline->visualRect(outline->indexOfRow(0)).height();
    for (int row : {1, 2, 3})
        moveTo(*outline, QPoint(60, rowHeight * row + 2));
    QWheelEvent wheel(QPointF(50, 50), outline->viewport()->mapToGlobal(QPointF(50, 50)), {}, {0, -240},
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(outline->viewport(), &wheel);
    EXPECT_EQ(delegate.heard, (QStringList{"move 1", "exit 1", "move 3", "exit 3"}));
    EXPECT_EQ(outline->hoverRowIndex(), -1);
    EXPECT_GT(waterfall.verticalScrollBar()->value(), 0);
}

TEST(Outlines, backgroundsAndSelectionColours)
{
    const QColor grey(242, 242, 242);
    struct Case
    {
        const char* name;
        bool navigation;
        QColor row;
        QColor selected;
        QColor belowRows;
    };
    const Case cases[] = {
        {"hover outline", false, Qt::white, grey, Qt::white},
        {"navigation outline", true, grey, grey, grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel model(3, 1);
        std::unique_ptr<QVHoverOutlineView> outline =
            c.navigation ? std::make_unique<QVOutlineView>() : std::make_unique<QVHoverOutlineView>();
        layOutTree(*outline, model);
        outline->selectionModel()->select(outline->indexOfRow(1), QItemSelectionModel::ClearAndSelect);
        const int rowHeight = outline->visualRect(outline->indexOfRow(0)).height();
        const QImage shot = outline->viewport()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(150, rowHeight / 2), c.row);
        EXPECT_EQ(shot.pixelColor(150, rowHeight + rowHeight / 2), c.selected);
        EXPECT_EQ(shot.pixelColor(150, rowHeight * 5), c.belowRows);
    }
}

TEST(NavigationOutline, drawsNoDisclosureTrianglesAndAClickNeverTogglesANode)
{
    auto model = treeModel();
    QVOutlineView outline;
    layOutTree(outline, *model);
    const QModelIndex parent = model->index(0, 0);
    const QRect child = outline.visualRect(model->index(0, 0, parent));
    // Where a triangle would sit: left of the child's indented cell.
    QTest::mouseClick(outline.viewport(), Qt::LeftButton, {}, QPoint(child.left() - 5, 3));
    QTest::mouseDClick(outline.viewport(), Qt::LeftButton, {}, QPoint(40, 3));
    EXPECT_TRUE(outline.isExpanded(parent));
    const QImage shot = outline.viewport()->grab().toImage();
    for (int x = 0; x < child.left(); ++x)
        EXPECT_EQ(shot.pixelColor(x, child.center().y()), QColor(242, 242, 242)) << x;
}

TEST(MouseTrackingView, eventsAndWhatTheDelegateHears)
{
    struct Case
    {
        const char* name;
        std::function<void(QVMouseTrackingView&)> drive;
        QStringList heard;
    };
    const auto moveInside = [](QVMouseTrackingView& view, bool cursorInside) {
        QCursor::setPos(view.mapToGlobal(cursorInside ? QPoint(10, 10) : QPoint(500, 500)));
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), view.mapToGlobal(QPointF(10, 10)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
    };
    const Case cases[] = {
        {"single click", [](QVMouseTrackingView& v) { QTest::mouseClick(&v, Qt::LeftButton, {}, {5, 5}); },
         {"click", "down"}},
        {"shift click", [](QVMouseTrackingView& v) { QTest::mouseClick(&v, Qt::LeftButton, Qt::ShiftModifier, {5, 5}); },
         {"click", "down"}},
        {"double click", [](QVMouseTrackingView& v) { QTest::mouseDClick(&v, Qt::LeftButton, {}, {5, 5}); },
         {"double", "down"}},
        {"right click", [](QVMouseTrackingView& v) { QTest::mouseClick(&v, Qt::RightButton, {}, {5, 5}); }, {"right"}},
        {"hidden", [](QVMouseTrackingView& v) { v.hide(); QTest::mouseClick(&v, Qt::LeftButton, {}, {5, 5}); }, {}},
        {"move, mouse inside", [&](QVMouseTrackingView& v) { moveInside(v, true); }, {"moved"}},
        {"move, mouse gone", [&](QVMouseTrackingView& v) { moveInside(v, false); }, {}},
        {"enter", [](QVMouseTrackingView& v) {
             QCursor::setPos(v.mapToGlobal(QPoint(10, 10)));
             QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), v.mapToGlobal(QPointF(10, 10)));
             QApplication::sendEvent(&v, &enter);
         }, {"moved"}},
        {"leave", [](QVMouseTrackingView& v) { QEvent leaving(QEvent::Leave); QApplication::sendEvent(&v, &leaving); },
         {"exited"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parkCursor();
        QWidget window;
        window.resize(200, 200);
        auto* view = new QVMouseTrackingView(&window);
        view->setGeometry(20, 20, 100, 100);
        window.show();
        MouseHeard delegate;
        view->setDelegate(&delegate);
        c.drive(*view);
        EXPECT_EQ(delegate.heard, c.heard);
    }
}

TEST(KeyboardTrackingView, everyKeyGoesToTheDelegateAloneInAOneEventArray)
{
    QListView outer;
    auto* view = new QVKeyboardTrackingView(&outer);
    KeysHeard delegate;
    key(*view, Qt::Key_Right);
    view->setDelegate(&delegate);
    for (Qt::Key which : {Qt::Key_Right, Qt::Key_Space, Qt::Key_Escape})
        key(*view, which);
    EXPECT_EQ(delegate.batches, (QList<int>{1, 1, 1}));
}

#include "TablesAndOutlinesTest.moc"
