// The waterfall's geometry, alone and through the view: rows of cells each
// as high as it says, a strip of items each as wide as it says.
#include "DCWaterfallView.h"
#include "DCWaterfallViewController.h"
#include "DCWaterfallViewLayoutManager.h"
#include "DCWaterfallViewLayoutOperation.h"
#include "OBLMainThread.h"
#include "OBLOperationQueue.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

// Found by the test's printer for QRectF, which lives in the global namespace.
void PrintTo(const QRectF& rect, std::ostream* os);
void PrintTo(const QRectF& rect, std::ostream* os)
{
    *os << '(' << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ')';
}

namespace {

constexpr int kWaitCap = 60000; // a bound for a hung run, never a timing assumption

struct GeometryCase
{
    const char* name;
    DCWaterfallLayoutInput input;
    std::vector<double> sizes; // empty: no configuration (every size 0)
    std::vector<QRectF> rects;
    std::vector<qint64> rows;
    std::vector<qint64> columns;
};

DCWaterfallLayoutInput input(int type, double visibleWidth, QSizeF cell, qint64 count, std::optional<double> top = {},
                             std::vector<DCWaterfallLayoutGroup> groups = {}, double header = 0)
{
    DCWaterfallLayoutInput in;
    in.layoutType = type;
    in.visibleRect = QRectF(0, 0, visibleWidth, 400);
    in.cellSize = cell;
    in.count = count;
    in.topOffset = top;
    in.groups = std::move(groups);
    in.groupHeaderHeight = header;
    in.delegateSizes = true;
    return in;
}

std::vector<DCWaterfallLayoutItem> laidOut(const GeometryCase& c)
{
    const std::vector<double> sizes = c.sizes;
    const auto answer = [sizes](qint64 index) { return sizes.empty() ? 0.0 : sizes.at(index); };
    std::optional<std::vector<DCWaterfallLayoutItem>> layouts =
        DCWaterfallViewLayoutOperation::layoutItems(c.input, answer);
    return layouts.value_or(std::vector<DCWaterfallLayoutItem>{});
}

void expectLayouts(const GeometryCase& c)
{
    const std::vector<DCWaterfallLayoutItem> layouts = laidOut(c);
    ASSERT_EQ(layouts.size(), c.rects.size()) << c.name;
    for (size_t i = 0; i < layouts.size(); ++i) {
        EXPECT_EQ(layouts[i].itemIndex, qint64(i)) << c.name;
        EXPECT_EQ(layouts[i].itemRect, c.rects[i]) << c.name << " item " << i;
        if (!c.rows.empty()) {
            EXPECT_EQ(layouts[i].rowIndex, c.rows[i]) << c.name << " item " << i;
        }
        if (!c.columns.empty()) {
            EXPECT_EQ(layouts[i].columnIndex, c.columns[i]) << c.name << " item " << i;
        }
    }
}

} // namespace

TEST(WaterfallGeometry, verticalRowsAdvanceByTheirLastItem)
{
    const GeometryCase cases[] = {
        {"a cell as wide as the view: one item a row, from the top offset",
         input(0, 300, {300, 50}, 3, 7),
         {610, 220.6, 610},
         {{0, 7, 300, 610}, {0, 617, 300, 220.6}, {0, 837, 300, 610}},
         {0, 1, 2},
         {0, 0, 0}},
        {"narrower cells share a row; the next row starts below the row's last item, not its tallest",
         input(0, 300, {100, 50}, 5),
         {50, 20, 30, 40, 10},
         {{0, 0, 100, 50}, {100, 0, 100, 20}, {200, 0, 100, 30}, {0, 30, 100, 40}, {100, 30, 100, 10}},
         {0, 0, 0, 1, 1},
         {0, 1, 2, 0, 1}},
        {"a cell that exactly reaches the right edge stays in the row",
         input(0, 300, {150, 50}, 3),
         {10, 20, 30},
         {{0, 0, 150, 10}, {150, 0, 150, 20}, {0, 20, 150, 30}},
         {0, 0, 1},
         {}},
        {"a cell one point wider wraps",
         input(0, 300, {151, 50}, 2),
         {10, 20},
         {{0, 0, 151, 10}, {0, 10, 151, 20}},
         {0, 1},
         {}},
        {"no configuration: every row collapses to height 0",
         input(0, 300, {300, 50}, 3, 4),
         {},
         {{0, 4, 300, 0}, {0, 4, 300, 0}, {0, 4, 300, 0}},
         {},
         {}},
        {"a group's header takes its height before the group's first row",
         input(0, 300, {300, 50}, 3, 0, {{0, 1, false}, {1, 2, false}}, 12.9),
         {10, 20, 30},
         {{0, 12, 300, 10}, {0, 34, 300, 20}, {0, 54, 300, 30}},
         {0, 1, 2},
         {}},
        {"a collapsed group's items are placed off-screen, and it drops the top offset when first",
         input(0, 300, {100, 50}, 3, 9, {{0, 2, true}, {2, 1, false}}, 5),
         {10, 20, 30},
         {{-200, 5, 100, 50}, {-200, 5, 100, 50}, {0, 10, 100, 30}},
         {},
         {}},
    };
    for (const GeometryCase& c : cases)
        expectLayouts(c);
}

TEST(WaterfallGeometry, horizontalStripStartsEachItemAtTheSumOfTheWidthsBefore)
{
    DCWaterfallLayoutInput fixedWidths = input(1, 300, {80, 60}, 3, 5);
    fixedWidths.delegateSizes = false;
    const GeometryCase cases[] = {
        {"each item as wide as it says, from the top offset; the strip never wraps",
         input(1, 100, {80, 60}, 4, 5),
         {30.5, 40, 50, 70},
         {{5, 0, 30.5, 60}, {35, 0, 40, 60}, {75, 0, 50, 60}, {125, 0, 70, 60}},
         {1, 2, 3, 4},
         {0, 0, 0, 0}},
        {"no configuration: every item stacks at the top offset with width 0",
         input(1, 300, {80, 60}, 3, 5),
         {},
         {{5, 0, 0, 60}, {5, 0, 0, 60}, {5, 0, 0, 60}},
         {},
         {}},
        {"without the delegate's sizes every item keeps the cell and the start", fixedWidths, {1, 2, 3},
         {{5, 0, 80, 60}, {5, 0, 80, 60}, {5, 0, 80, 60}}, {}, {}},
        {"a collapsed group's items are placed off-screen",
         input(1, 300, {80, 60}, 2, 0, {{0, 1, false}, {1, 1, true}}),
         {30, 40},
         {{0, 0, 30, 60}, {-80, 0, 40, 60}},
         {1, 2},
         {}},
    };
    for (const GeometryCase& c : cases)
        expectLayouts(c);
}

TEST(WaterfallGeometry, edgesOfAPass)
{
    // Empty content lays out no item, yet is a finished pass.
    const std::optional<std::vector<DCWaterfallLayoutItem>> empty =
        DCWaterfallViewLayoutOperation::layoutItems(input(1, 300, {80, 60}, 0), [](qint64) { return 1.0; });
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    // Any other layout type lays out nothing.
    for (int type : {-1, 2, 7}) {
        EXPECT_FALSE(DCWaterfallViewLayoutOperation::layoutItems(input(type, 300, {80, 60}, 3),
                                                                 [](qint64) { return 1.0; }))
            << type;
    }

    // Cancellation is seen before each item and before publishing.
    for (int seen : {0, 2, 3}) {
        int asked = 0; // cancellation checks so far
        EXPECT_FALSE(DCWaterfallViewLayoutOperation::layoutItems(input(0, 300, {300, 50}, 3),
                                                                 [](qint64) { return 1.0; },
                                                                 [&] { return asked++ >= seen; }))
            << seen;
    }

    // The content rectangle is the item's inset by the selection margin.
    DCWaterfallLayoutInput inset = input(0, 300, {300, 50}, 1);
    inset.selectionInset = QSizeF(4, 3);
    const auto layouts = DCWaterfallViewLayoutOperation::layoutItems(inset, [](qint64) { return 40.0; });
    ASSERT_TRUE(layouts && layouts->size() == 1);
    EXPECT_EQ(layouts->front().contentRect, QRectF(4, 3, 292, 34));

    // A row break asks the previous item again: two calls a break.
    std::vector<qint64> asked;
    DCWaterfallViewLayoutOperation::layoutItems(input(0, 300, {300, 50}, 3), [&](qint64 index) {
        asked.push_back(index);
        return 10.0;
    });
    EXPECT_EQ(asked, (std::vector<qint64>{0, 0, 1, 1, 2}));
}

TEST(WaterfallGeometry, sizeToContentsFollowsTheLayoutType)
{
    const QRectF visible(0, 0, 300, 80);
    const std::vector<DCWaterfallLayoutItem> strip{{0, 0, 1, {0, 0, 100, 70}, {}}, {1, 0, 2, {100, 0, 260, 70}, {}}};
    const std::vector<DCWaterfallLayoutItem> narrow{{0, 0, 1, {0, 0, 100, 70}, {}}};
    const std::vector<DCWaterfallLayoutItem> rows{{0, 0, 0, {0, 0, 300, 500}, {}}};
    struct Case
    {
        const char* name;
        int type;
        std::vector<DCWaterfallLayoutItem> layouts;
        QSizeF expected;
    };
    const Case cases[] = {
        {"horizontal: widens to the last item's right edge, keeps its height", 1, strip, {360, 50}},
        {"horizontal: never narrower than what is visible", 1, narrow, {300, 50}},
        {"horizontal without content: exactly the visible width", 1, {}, {300, 50}},
        {"vertical: as high as the items", 0, rows, {300, 500}},
        {"vertical: at least the visible height", 0, narrow, {300, 80}},
        {"another type: left alone", 3, strip, {123, 50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DCWaterfallViewLayoutOperation::sizeToFit(c.type, QSizeF(123, 50), visible, c.layouts), c.expected)
            << c.name;
    }
}

// --- Through the view -----------------------------------------------------

namespace {

class Widths : public DCWaterfallCellConfigure
{
public:
    explicit Widths(double width) : m_width(width) {}
    double waterfallViewHeightOfRow(int) override { return 0; }
    double waterfallViewWidthOfColumn(int) override { return m_width; }

private:
    double m_width;
};

struct Strip
{
    explicit Strip(int type)
    {
        controller->setLayoutType(type);
        controller->view()->resize(300, 80);
        controller->view()->show();
        view = controller->waterfallView();
    }
    // Until the queued pass ran and what it published (if anything) was applied.
    void settle()
    {
        view->layoutManager()->operationQueue().waitUntilAllOperationsAreFinished();
        OBLMainThread::runPending();
    }
    std::shared_ptr<DCWaterfallViewController> controller = OBLViewController::make<DCWaterfallViewController>();
    DCWaterfallView* view = nullptr;
};

QVariantList items(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("shot %1").arg(i));
    return list;
}

} // namespace

TEST(WaterfallGeometry, aHorizontalViewWidensToItsLastItemAndAnEmptyOneToWhatIsVisible)
{
    Strip strip(1);
    strip.controller->setCellConfigure4Waterfall(std::make_shared<Widths>(100));
    bool laidOut = false;
    strip.view->reloadDataWithItems(items(5), {}, false);
    strip.view->layoutItems([&] { laidOut = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return laidOut; }, kWaitCap));
    EXPECT_EQ(strip.view->itemRect(3).x(), 300);
    EXPECT_EQ(strip.view->contentsFrameSize().width(), 500);
    EXPECT_EQ(strip.view->indexOfItemAt(QPointF(250, 10)), 2);

    laidOut = false;
    strip.view->reloadDataWithItems({}, {}, false);
    strip.view->layoutItems([&] { laidOut = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return laidOut; }, kWaitCap));
    EXPECT_TRUE(strip.view->layoutManager()->itemLayouts().empty());
    EXPECT_EQ(strip.view->contentsFrameSize().width(), strip.view->viewport()->width());
}

TEST(WaterfallGeometry, aViewOfAnotherLayoutTypeNeverCompletes)
{
    Strip strip(2);
    strip.view->reloadDataWithItems(items(3), {}, false);
    strip.settle();
    bool completed = false;
    strip.view->layoutItems([&] { completed = true; });
    strip.settle();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(strip.view->layoutManager()->itemLayouts().empty());
}
