// The waterfall lays out one item per row, rows as high as the page says,
// computed off the main thread; only the newest request's rows arrive.
#include "DCWaterfallView.h"
#include "DCWaterfallViewController.h"
#include "DCWaterfallViewLayoutManager.h"
#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "OBLTestGate.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr int kWaitCap = 60000; // a bound for a hung run, never a timing assumption

class RowHeights : public DCWaterfallCellConfigure
{
public:
    explicit RowHeights(std::vector<double> rows, OBLTestGate* gate = nullptr)
        : m_rows(std::move(rows))
        , m_gate(gate)
    {
    }
    double waterfallViewHeightOfRow(int row) override
    {
        // The first layout to ask waits at the gate.
        if (m_gate && !m_held.exchange(true))
            m_gate->pass();
        return m_rows.at(row);
    }

private:
    std::vector<double> m_rows;
    OBLTestGate* m_gate;
    std::atomic<bool> m_held{false};
};

struct Waterfall
{
    Waterfall()
    {
        controller->view()->resize(300, 400);
        view = controller->waterfallView();
    }
    // Until every queued layout ran and its rows (if any) were applied.
    void settle()
    {
        view->layoutManager()->operationQueue().waitUntilAllOperationsAreFinished();
        OBLMainThread::runPending();
    }
    std::shared_ptr<DCWaterfallViewController> controller = OBLViewController::make<DCWaterfallViewController>();
    DCWaterfallView* view = nullptr;
};

const QVariantList kThreeItems{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};

} // namespace

TEST(controlsWaterfall, rowsFollowOneAnother)
{
    Waterfall waterfall;
    waterfall.controller->setCellConfigure4Waterfall(std::make_shared<RowHeights>(std::vector<double>{610, 220, 610}));
    bool laidOut = false;
    waterfall.view->reloadDataWithItems(kThreeItems, {}, false);
    waterfall.view->layoutItems([&] { laidOut = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return laidOut; }, kWaitCap));

    const double tops[] = {0, 610, 830};
    const double heights[] = {610, 220, 610};
    for (int row = 0; row < 3; ++row) {
        const QRectF item = waterfall.view->itemRect(row);
        EXPECT_EQ(item.y(), tops[row]) << row;
        EXPECT_EQ(item.height(), heights[row]) << row;
        EXPECT_EQ(item.x(), 0) << row;
    }
    EXPECT_EQ(waterfall.view->indexOfItemAt(QPointF(10, 700)), 1);
    EXPECT_EQ(waterfall.view->layoutManager()->maximumNumberOfItemsPerRow(), 1);
}

TEST(controlsWaterfall, ofTwoQuickRequestsOnlyTheSecondCompletes)
{
    Waterfall waterfall;
    waterfall.view->reloadDataWithItems(kThreeItems, {}, false);
    waterfall.settle();

    OBLTestGate gate;
    waterfall.controller->setCellConfigure4Waterfall(
        std::make_shared<RowHeights>(std::vector<double>{50, 60, 70}, &gate));
    int firstDone = 0;
    int secondDone = 0;
    waterfall.view->layoutItems([&] { ++firstDone; });
    gate.waitEntered(); // the first is computing rows
    waterfall.view->layoutItems([&] { ++secondDone; });
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondDone == 1; }, kWaitCap));
    waterfall.settle();

    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(waterfall.view->itemRect(2).y(), 110);
}

// A subclass of the waterfall lays nothing out.
class OtherWaterfall : public DCWaterfallView
{
};

TEST(controlsWaterfall, laidOutOnlyAsAWaterfallWithAPage)
{
    struct Case
    {
        const char* name;
        bool owned;
        bool subclass;
        bool queued;
    };
    const Case cases[] = {
        {"owned waterfall", true, false, true},
        {"waterfall without a page", false, false, false},
        {"subclass of the waterfall", true, true, false},
    };
    DCWaterfallViewController page;
    for (const Case& c : cases) {
        std::unique_ptr<DCWaterfallView> view =
            c.subclass ? std::make_unique<OtherWaterfall>() : std::make_unique<DCWaterfallView>();
        if (c.owned)
            view->setViewCtrl(&page);
        bool called = false;
        view->layoutManager()->enumerateItems([&](int, const QRectF&) { called = true; }, [&] { called = true; });
        DCWaterfallViewLayoutManager* manager = view->layoutManager();
        manager->operationQueue().waitUntilAllOperationsAreFinished();
        OBLMainThread::runPending();
        EXPECT_EQ(called, c.queued) << c.name;
    }
}

namespace {

// Without a delegate a cell is as large as what is visible.
class Cells : public DCCollectionViewDelegate
{
public:
    QSize collectionViewItemSize(DCCollectionView*) override { return {100, 100}; }
};

// Counts the viewport's changes of size: each one of a vertical waterfall's
// widths asks for a new pass.
class ResizeCount : public QObject
{
public:
    explicit ResizeCount(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            ++count;
        return false;
    }
};

// Turns of the event loop, each taking what the last one posted.
void turnEventLoop(int turns)
{
    for (int turn = 0; turn < turns; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

// In a 300 × 400 view of 100-point cells, two or three items share a row
// (with the scroll bar or without): six fit, though the list's own rows,
// one under another, would not; the scroll range is the waterfall's alone. While a
// pass is on its way the last layout's range holds; after it the new one.
TEST(controlsWaterfall, theScrollBarFollowsTheWaterfallAloneAndStaysStill)
{
    struct Case
    {
        const char* name;
        int itemsBefore; // laid out first; 0 for none
        int items;       // then reloaded, its pass held at a gate
        bool scrollBarAfter;
    };
    const Case cases[] = {
        {"fits side by side, not one under another", 0, 6, false},
        {"a few items that fit, then many", 6, 300, true},
        {"many items, then a few that fit", 300, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Waterfall waterfall;
        Cells cells;
        waterfall.view->setCollectionDelegate(&cells);
        waterfall.controller->view()->show();
        QScrollBar* bar = waterfall.view->verticalScrollBar();
        const auto items = [](int count) {
            QVariantList list;
            for (int i = 0; i < count; ++i)
                list.append(QString::number(i));
            return list;
        };
        waterfall.controller->setCellConfigure4Waterfall(
            std::make_shared<RowHeights>(std::vector<double>(std::max(c.itemsBefore, 1), 100)));
        waterfall.view->reloadDataWithItems(items(c.itemsBefore), {}, false);
        turnEventLoop(3);
        waterfall.settle();
        turnEventLoop(3);
        waterfall.settle();
        const bool barBefore = bar->isVisible();

        OBLTestGate gate;
        waterfall.controller->setCellConfigure4Waterfall(
            std::make_shared<RowHeights>(std::vector<double>(c.items, 100), &gate));
        ResizeCount resizes(waterfall.view->viewport());
        waterfall.view->reloadDataWithItems(items(c.items), {}, false);
        gate.waitEntered();
        turnEventLoop(10);
        EXPECT_EQ(resizes.count, 0) << "the scroll bar came and went while the pass was held";
        EXPECT_EQ(bar->isVisible(), barBefore);
        gate.open();

        // The new range shows or hides the bar once (a new width, a new
        // pass); then nothing moves any more.
        for (int round = 0; round < 3; ++round) {
            waterfall.settle();
            turnEventLoop(3);
        }
        resizes.count = 0;
        turnEventLoop(10);
        waterfall.settle();
        EXPECT_EQ(resizes.count, 0) << "the scroll bar kept coming and going";
        EXPECT_EQ(bar->isVisible(), c.scrollBarAfter);
        EXPECT_EQ(waterfall.view->layoutManager()->itemLayouts().size(), size_t(c.items));
    }
}
