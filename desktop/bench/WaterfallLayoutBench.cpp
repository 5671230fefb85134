// A waterfall's layout of 300,000 items, offscreen, for each layout type
// (0 vertical, 1 horizontal), beside a bare QListView laying out the same
// items at the same sizes in a window of the same size, in the same event
// loop and the same run; and beside the waterfall's own layout of 30,000.
// The counts are large enough for the layout to outweigh the event loop's
// turns around it: at 10,000 and 1,000 the figures were a few milliseconds
// and their ratios moved threefold from one run to the next. At a million
// the items outgrow the processor's caches and even the bare pass costs
// more per item, so the ratios would measure the memory, not the layout.
//
// Measured: from a reload of the items (strings, as the burst strip's media
// IDs) to the completion of the layout on the main thread. Ours: the pass
// on the layout queue (every size asked item by item, twice at a break) and
// its application, with the item layouts in place and the visible cells
// placed. The bare list: the model reset with the same strings, the event
// loop turned as for ours, until every row has its place (the list lays
// itself out at its next turn, asking its delegate for each row's size).
// The best of seven runs of each count. Beside them the pass's geometry
// alone (the pure function over the same sizes).
// Counters: view_ms_30000, view_ms_300000, list_ms_300000, list_ratio =
// view_ms_300000 / list_ms_300000 (goal: at most 2), view_ratio (300,000
// over 30,000), pass_ms_30000, pass_ms_300000, pass_ratio.
#include "DCWaterfallView.h"
#include "DCWaterfallViewController.h"
#include "DCWaterfallViewLayoutOperation.h"
#include "OBLMainThread.h"
#include "DCWaterfallViewLayoutManager.h"
#include "OBLViewController.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QListView>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 7;
constexpr int kSmall = 30'000;
constexpr int kLarge = 300'000;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// Rows of different heights (vertical), items of one width (horizontal).
class Sizes : public DCWaterfallCellConfigure
{
public:
    double waterfallViewHeightOfRow(int index) override { return 40 + (index % 7) * 10; }
    double waterfallViewWidthOfColumn(int) override { return 76; }
};

QVariantList items(int count)
{
    QVariantList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("B0%1A7E-5B1C-4C3A-9D2E").arg(i, 6, 10, QLatin1Char('0')));
    return list;
}

double viewLayout(int type, const QVariantList& content)
{
    const auto controller = OBLViewController::make<DCWaterfallViewController>();
    controller->setLayoutType(type);
    controller->setCellConfigure4Waterfall(std::make_shared<Sizes>());
    controller->view()->resize(type == 0 ? 800 : 640, type == 0 ? 600 : 80);
    controller->view()->show();
    DCWaterfallView* view = controller->waterfallView();
    // Shown and sized before the clock starts: a resize asks for a pass of
    // its own, which would outdate the measured one.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        OBLMainThread::runPending();
    }

    const Clock::time_point start = Clock::now();
    view->reloadDataWithItems(content, {}, false);
    // The newest pass's layouts are in place and applied together.
    const auto laidOut = [&] { return view->layoutManager()->itemLayouts().size() == size_t(content.size()); };
    while (!laidOut()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        OBLMainThread::runPending();
    }
    return msSince(start);
}

// The bare list's rows at the waterfall's sizes.
class SizedRows : public QStyledItemDelegate
{
public:
    explicit SizedRows(int type) : m_type(type) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        Sizes sizes;
        return m_type == 0 ? QSize(800, int(sizes.waterfallViewHeightOfRow(index.row())))
                           : QSize(int(sizes.waterfallViewWidthOfColumn(index.row())), 80);
    }

private:
    int m_type;
};

double listLayout(int type, const QVariantList& content)
{
    QStringList texts;
    texts.reserve(content.size());
    for (const QVariant& item : content)
        texts.append(item.toString());
    QStringListModel model;
    SizedRows rows(type);
    QListView list;
    list.setItemDelegate(&rows);
    list.setFlow(type == 0 ? QListView::TopToBottom : QListView::LeftToRight);
    list.setModel(&model);
    list.resize(type == 0 ? 800 : 640, type == 0 ? 600 : 80);
    list.show();
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    const Clock::time_point start = Clock::now();
    model.setStringList(texts);
    // The list lays out at its event loop's next turn; asking for the last
    // row's place finishes whatever of it is left.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const bool placed = list.visualRect(model.index(int(texts.size()) - 1)).isValid();
    const double ms = msSince(start);
    return placed ? ms : -1;
}

double passLayout(int type, int count)
{
    DCWaterfallLayoutInput input;
    input.layoutType = type;
    input.visibleRect = QRectF(0, 0, 800, 600);
    input.cellSize = QSizeF(800, 50);
    input.count = count;
    input.topOffset = 0;
    input.delegateSizes = true;
    Sizes sizes;
    const auto size = [&](qint64 index) {
        return type == 0 ? sizes.waterfallViewHeightOfRow(int(index)) : sizes.waterfallViewWidthOfColumn(int(index));
    };
    const Clock::time_point start = Clock::now();
    const auto layouts = DCWaterfallViewLayoutOperation::layoutItems(input, size, [] { return false; });
    const double ms = msSince(start);
    benchmark::DoNotOptimize(layouts);
    return ms;
}

void BM_WaterfallLayout(benchmark::State& state)
{
    const int type = int(state.range(0));
    const QVariantList small = items(kSmall);
    const QVariantList large = items(kLarge);
    std::vector<double> viewSmall, viewLarge, listLarge, passSmall, passLarge;
    for (auto _ : state) {
        // Interleaved, so that the machine's other work falls on all counts.
        for (int run = 0; run < kRuns; ++run) {
            viewSmall.push_back(viewLayout(type, small));
            viewLarge.push_back(viewLayout(type, large));
            listLarge.push_back(listLayout(type, large));
            passSmall.push_back(passLayout(type, kSmall));
            passLarge.push_back(passLayout(type, kLarge));
            if (listLarge.back() < 0) {
                state.SkipWithError("the bare list did not place its rows");
                return;
            }
        }
    }
    // The least of the runs: the machine's other work only ever adds.
    const auto least = [](const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); };
    const std::string smallCount = std::to_string(kSmall), largeCount = std::to_string(kLarge);
    state.counters["view_ms_" + smallCount] = least(viewSmall);
    state.counters["view_ms_" + largeCount] = least(viewLarge);
    state.counters["view_ratio"] = least(viewLarge) / least(viewSmall);
    state.counters["list_ms_" + largeCount] = least(listLarge);
    state.counters["list_ratio"] = least(viewLarge) / least(listLarge);
    state.counters["pass_ms_" + smallCount] = least(passSmall);
    state.counters["pass_ms_" + largeCount] = least(passLarge);
    state.counters["pass_ratio"] = least(passLarge) / least(passSmall);
}

} // namespace

BENCHMARK(BM_WaterfallLayout)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
