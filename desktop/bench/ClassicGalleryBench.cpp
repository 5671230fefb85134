// The older window tree's group tile page over 2,000 gallery albums and
// over 5,000 events beside a bare QListView in icon mode over a
// QStandardItemModel of the same names and thumbnails, in the same run,
// offscreen.
//
// Both sides start from the same groups in memory (names, descriptions,
// three thumbnails each, on-phone states), in a shown window of the same
// size, their view already on screen and empty:
// - reload: the page's array controller takes the groups as a reload of a
//   clean cache does (the model takes the rows for the baseline), until the
//   first paint of the grid showing them;
// - scroll: from the top to the end a viewport at a time, each step
//   painted;
// - stall: the longest gap between two fires of a 1-ms timer on the main
//   thread during the scroll (the event loop's longest absence), with the
//   main thread's CPU time within it.
// Each side runs three times, alternately; the best of each figure counts.
// Counters: reload_ratio and scroll_ratio (page / baseline by the process's
// CPU time, which other work on a loaded machine disturbs less than wall
// time; goal <= 2), wall_reload_ratio and wall_scroll_ratio beside, stall_ms
// (the page's; base_stall_ms the baseline's) and each side's figures.
#include "BenchMain.h"
#include "BenchWindow.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "PCGroupArrayController.h"
#include "PCGroupContent.h"
#include "PCGroupTileViewController.h"

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include <time.h>

#include "BenchTiming.h"

namespace {

using bench::PaintWatch;
using bench::Window;
using benchtiming::threadSeconds;
using Clock = std::chrono::steady_clock;

constexpr QSize kWindow{1000, 700};
constexpr int kTile = PCGroupTileViewController::tileSide;
constexpr int kPictures = 24;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU seconds of every thread of the process: Qt hands large fills to its
// pool threads.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Square pictures as the thumbnail cache hands them out, a few distinct
// ones shared by every group.
const QList<QImage>& pictures()
{
    static const QList<QImage> made = [] {
        QList<QImage> list;
        for (int i = 0; i < kPictures; ++i) {
            QImage image(160, 160, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 360 / kPictures, 150, 210));
            QPainter painter(&image);
            painter.fillRect(40, 40, 80, 80, QColor::fromHsv((i * 97) % 360, 200, 120));
            list.append(image);
        }
        return list;
    }();
    return made;
}

PCGroupContentList makeGroups(qint64 type, int count)
{
    PCGroupContentList groups;
    groups.reserve(count);
    const QDate first(2012, 1, 1);
    for (int i = 0; i < count; ++i) {
        auto group = std::make_shared<PCGroupContent>();
        group->setGroupType(type);
        group->setGroupUUID(QStringLiteral("group-%1").arg(i));
        group->setGroupName(type == PCGroupContent::TypeGalleryEvent
                                ? first.addDays(i).toString(QStringLiteral("d MMMM yyyy"))
                                : QStringLiteral("Album %1").arg(i + 1, 4, 10, QLatin1Char('0')));
        const qint64 members = 1 + (i * 7) % 60;
        group->setGroupContensCount(members);
        group->setGroupDescription(QStringLiteral("%1 items").arg(members));
        QList<QImage> stack;
        for (int p = 0; p < 3; ++p)
            stack.append(pictures().at((i + p * 5) % kPictures));
        group->setGroupThumbnails(stack);
        group->setGroupMapStatus(i % 3 == 0 ? PCGroupContent::MapOnPhone : PCGroupContent::MapNotOnPhone);
        groups.append(std::move(group));
    }
    return groups;
}

// The longest gap between two fires of a 1-ms timer, and the main thread's
// CPU time within it.
class StallMeter : public QObject
{
public:
    struct Stall
    {
        double wallMs = 0;
        double cpuMs = 0;
    };
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] { mark(); });
    }
    void start()
    {
        m_longest = {};
        m_last = Clock::now();
        m_lastCpu = threadSeconds();
        m_timer.start();
    }
    Stall stop()
    {
        mark();
        m_timer.stop();
        return m_longest;
    }

private:
    void mark()
    {
        const Clock::time_point now = Clock::now();
        const double cpu = threadSeconds();
        const double wall = std::chrono::duration<double, std::milli>(now - m_last).count();
        if (wall > m_longest.wallMs)
            m_longest = {wall, (cpu - m_lastCpu) * 1e3};
        m_last = now;
        m_lastCpu = cpu;
    }

    QTimer m_timer;
    Clock::time_point m_last;
    double m_lastCpu = 0;
    Stall m_longest;
};

void spinUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        OBLMainThread::runPending();
    }
}

struct Figures
{
    double reload = 0;
    double reloadCpu = 0;
    double scroll = 0;
    double scrollCpu = 0;
    StallMeter::Stall stall;
    int steps = 0;
    int rows = 0;
};

// The reload (`fill`, until the grid's first paint with rows) and the
// scroll to the end, each step painted.
void reloadAndScroll(QAbstractItemView* view, const std::function<void()>& fill, Figures& figures)
{
    PaintWatch watch(view, true);
    const Clock::time_point reloaded = Clock::now();
    const double reloadedCpu = processSeconds();
    fill();
    spinUntil([&] { return watch.paints > 0; });
    figures.reload = secondsSince(reloaded);
    figures.reloadCpu = processSeconds() - reloadedCpu;

    StallMeter stall;
    stall.start();
    QScrollBar* bar = view->verticalScrollBar();
    const Clock::time_point scrolled = Clock::now();
    const double scrolledCpu = processSeconds();
    while (bar->value() < bar->maximum()) {
        const int paints = watch.paints;
        bar->setValue(std::min(bar->maximum(), bar->value() + view->viewport()->height()));
        spinUntil([&] { return watch.paints > paints; });
        ++figures.steps;
    }
    figures.scroll = secondsSince(scrolled);
    figures.scrollCpu = processSeconds() - scrolledCpu;
    figures.stall = stall.stop();
    figures.rows = view->model()->rowCount();
}

Figures runPage(qint64 type, const PCGroupContentList& groups)
{
    Window window(kWindow);
    Figures figures;
    auto page = OBLViewController::make<PCGroupTileViewController>();
    page->tileArrayController()->setGroupType(type);
    QWidget* view = page->view();
    window.layout()->addWidget(view);
    spinUntil([&] { return view->isVisible() && view->size() == kWindow; });
    // The grid fills the page, as the page's host lays it out. A list view
    // lays itself out again a tenth of a second after a resize; that is done
    // now, so that the reload does not wait for it.
    DCCollectionView* grid = page->tileCollectionView();
    grid->setGeometry(view->rect());
    grid->doItemsLayout();
    QCoreApplication::processEvents();
    reloadAndScroll(grid, [&] { page->tileArrayController()->setContent(groups); }, figures);
    if (page->tileArrayController()->arrangedObjects().size() != groups.size())
        figures.rows = -1;
    page->releaseViewFromParent();
    return figures;
}

Figures runBaseline(const PCGroupContentList& groups)
{
    Window window(kWindow);
    Figures figures;
    QStandardItemModel model;
    auto* list = new QListView;
    list->setViewMode(QListView::IconMode);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setUniformItemSizes(true);
    list->setGridSize({kTile, kTile});
    list->setIconSize({116, 116});
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, Qt::white);
    list->setPalette(palette);
    list->setModel(&model);
    window.layout()->addWidget(list);
    spinUntil([&] { return list->isVisible() && list->size() == kWindow; });
    list->doItemsLayout();
    QCoreApplication::processEvents();
    reloadAndScroll(
        list,
        [&] {
            QList<QStandardItem*> rows;
            rows.reserve(groups.size());
            for (const PCGroupContentPtr& group : groups) {
                auto* item = new QStandardItem(group->groupName());
                item->setData(group->groupThumbnails().value(0), Qt::DecorationRole);
                item->setToolTip(group->groupDescription());
                rows.append(item);
            }
            model.invisibleRootItem()->appendRows(rows);
        },
        figures);
    delete list;
    return figures;
}

// The best of each figure over the runs so far.
void keepBest(Figures& best, const Figures& run, bool first)
{
    if (first) {
        best = run;
        return;
    }
    best.reload = std::min(best.reload, run.reload);
    best.reloadCpu = std::min(best.reloadCpu, run.reloadCpu);
    best.scroll = std::min(best.scroll, run.scroll);
    best.scrollCpu = std::min(best.scrollCpu, run.scrollCpu);
    if (run.stall.wallMs < best.stall.wallMs)
        best.stall = run.stall;
}

void runType(benchmark::State& state, qint64 type, int count)
{
    const PCGroupContentList groups = makeGroups(type, count);
    Figures page, bare;
    bool first = true;
    for (auto _ : state) {
        const Figures bareRun = runBaseline(groups);
        const Figures pageRun = runPage(type, groups);
        if (pageRun.rows != count || bareRun.rows != count)
            state.SkipWithError("the sides show different groups");
        keepBest(bare, bareRun, first);
        keepBest(page, pageRun, first);
        first = false;
    }
    state.counters["groups"] = count;
    state.counters["reload_ratio"] = page.reloadCpu / bare.reloadCpu;
    state.counters["scroll_ratio"] = page.scrollCpu / bare.scrollCpu;
    state.counters["wall_reload_ratio"] = page.reload / bare.reload;
    state.counters["wall_scroll_ratio"] = page.scroll / bare.scroll;
    state.counters["stall_ms"] = page.stall.wallMs;
    state.counters["stall_cpu_ms"] = page.stall.cpuMs;
    state.counters["base_stall_ms"] = bare.stall.wallMs;
    state.counters["reload_cpu_ms"] = page.reloadCpu * 1e3;
    state.counters["base_reload_cpu_ms"] = bare.reloadCpu * 1e3;
    state.counters["scroll_cpu_ms"] = page.scrollCpu * 1e3;
    state.counters["base_scroll_cpu_ms"] = bare.scrollCpu * 1e3;
    state.counters["reload_ms"] = page.reload * 1e3;
    state.counters["base_reload_ms"] = bare.reload * 1e3;
    state.counters["scroll_ms"] = page.scroll * 1e3;
    state.counters["base_scroll_ms"] = bare.scroll * 1e3;
    state.counters["steps"] = page.steps;
    state.counters["base_steps"] = bare.steps;
}

void BM_TilePageAlbums(benchmark::State& state) { runType(state, PCGroupContent::TypeGalleryAlbum, 2'000); }
void BM_TilePageEvents(benchmark::State& state) { runType(state, PCGroupContent::TypeGalleryEvent, 5'000); }

BENCHMARK(BM_TilePageAlbums)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TilePageEvents)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int status = 1;
    {
        QApplication application(argc, argv);
        benchmark::Initialize(&argc, argv);
        status = orbilo_bench::runSelected();
        benchmark::Shutdown();
        OBLSingletons::destroyAll();
    }
    return status;
}
