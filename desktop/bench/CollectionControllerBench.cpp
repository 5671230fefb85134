// The grid page's controller over 100,000 photos beside a bare QListView on
// a table model of the same rows, in the same run, offscreen.
//
// The controller side is a page as the gallery builds one: a data source of
// the bench's own whose query runs on its worker queue and keeps the
// library's records (PCMediaFile, as the store hands them out), a UI
// configuration whose item view controllers draw a thumbnail square and the
// name, and the collection view's lazy fetch and reuse pool. The baseline is
// a QListView in the same icon layout (same cell size, uniform sizes) over a
// QAbstractTableModel that answers from a list of the rows a query kept (the
// records in the query's order, the name as each row's text): what an
// engineer would write for a grid of a long list. A second baseline, a
// QStandardItemModel holding an item per record, is measured too
// (item_*_ratio): it pays for 100,000 items and so flatters the page.
//
// Measured on each side, from the same records already in memory:
// - build: from the query (the model's fill for the baseline) to the first
//   paint of the viewport showing rows;
// - scroll: from the top to the end a viewport at a time, each step painted
//   (the controller's rows arrive 1,000 at a time as the end comes near);
// - peak memory: the high-water RSS over build and scroll less the RSS
//   before the build;
// - stall: the longest gap between two fires of a 1-ms timer on the main
//   thread, during the build and during the scroll, with the main thread's
//   own CPU time within that gap (*_stall_cpu_ms: on a loaded machine the
//   rest of a gap is waiting to be scheduled).
// Counters: build_ratio, scroll_ratio, memory_ratio (controller / the table
// model's baseline; goals 1.0, 3.0, 1.5), stall_ms (the controller's longest; goal 50), and
// each side's figures. build_cpu_ratio and scroll_cpu_ratio compare the
// process's CPU time over the same spans, which a loaded machine disturbs
// less than wall time.
#include "BenchMain.h"
#include "BenchWindow.h"
#include "OBLMainThread.h"
#include "OBLViewController.h"
#include "PCMediaFile.h"
#include "QVCollectionViewController.h"

#include <QFile>
#include <QAbstractTableModel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>

namespace {

using bench::PaintWatch;
using bench::Window;

constexpr int kItems = 100'000;
constexpr QSize kCell{100, 100};
constexpr QSize kWindow{1000, 700};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU seconds of every thread of the process (the query's worker too).
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The library's records of the photos, as a store fetch gives them.
QList<PCMediaFilePtr> makeRecords()
{
    QList<PCMediaFilePtr> records;
    records.reserve(kItems);
    const QDateTime taken = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
    for (int i = 0; i < kItems; ++i) {
        auto record = std::make_shared<PCMediaFile>();
        const QString name = QStringLiteral("IMG_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
        record->setMediaID(QStringLiteral("photo-%1").arg(i));
        record->setMediaName(name);
        record->setMediaPath(QStringLiteral("/home/bench/Pictures/") + name);
        record->setMediaType(2);
        record->setMediaSize(2'000'000 + i);
        record->setMediaDate(taken.addSecs(i * 60));
        records.append(std::move(record));
    }
    return records;
}

// A gallery data source: the query keeps the records whose names pass the
// search filter, on the data source's own queue.
class PhotoDataSource : public QVCollectionViewDataSource
{
public:
    explicit PhotoDataSource(QList<PCMediaFilePtr> records) : m_records(std::move(records)) {}
    ~PhotoDataSource() override { stopQueries(); }

    void query() override
    {
        runQuery([this] {
            QVariantList kept;
            kept.reserve(m_records.size());
            for (const PCMediaFilePtr& record : m_records) {
                if (queryCanceled())
                    return false;
                if (matchesSearchFilter(record->mediaName().value_or(QString())))
                    kept.append(QVariant::fromValue(record));
            }
            std::lock_guard guard(m_itemsLock);
            m_items = std::move(kept);
            return true;
        });
    }
    QVariantList queryItems() override
    {
        std::lock_guard guard(m_itemsLock);
        return m_items;
    }
    int queryStatus() override { return status(); }
    void cancelQuery() override { flagQueryCanceled(); }

private:
    const QList<PCMediaFilePtr> m_records;
    std::mutex m_itemsLock;
    QVariantList m_items;
};

// An icon cell: a thumbnail's square and the name under it.
class PhotoCellView : public QWidget
{
public:
    void setName(const QString& name)
    {
        m_name = name;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect square(10, 4, width() - 20, height() - 28);
        painter.fillRect(square, QColor(210, 210, 210));
        painter.drawText(QRect(2, height() - 22, width() - 4, 20), Qt::AlignCenter,
                         painter.fontMetrics().elidedText(m_name, Qt::ElideMiddle, width() - 4));
    }

private:
    QString m_name;
};

class PhotoCell : public OBLViewController
{
public:
    void showRecord(const PCMediaFilePtr& record)
    {
        static_cast<PhotoCellView*>(view())->setName(record ? record->mediaName().value_or(QString()) : QString());
    }

protected:
    std::unique_ptr<QWidget> loadView() override { return std::make_unique<PhotoCellView>(); }
};

class PhotoConfigure : public QVCollectionViewControllerUIConfigure
{
public:
    QSize cellSizeForCollectionView(DCCollectionView*) override { return kCell; }
    std::shared_ptr<OBLViewController> reusableViewControllerForCollectionView(DCCollectionView*) override
    {
        return OBLViewController::make<PhotoCell>();
    }
    void collectionViewWillShowViewController(DCCollectionView*, OBLViewController* controller,
                                              const QVariant& item) override
    {
        static_cast<PhotoCell*>(controller)->showRecord(item.value<PCMediaFilePtr>());
    }
};

// The baseline's model: the rows the query kept, in its order, each row's
// text the record's name.
class RecordTableModel : public QAbstractTableModel
{
public:
    explicit RecordTableModel(QList<PCMediaFilePtr> rows) : m_rows(std::move(rows)) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const PCMediaFilePtr& record = m_rows[index.row()];
        if (role == Qt::DisplayRole)
            return record->mediaName().value_or(QString());
        if (role == Qt::UserRole + 1)
            return QVariant::fromValue(record);
        return {};
    }

private:
    const QList<PCMediaFilePtr> m_rows;
};

// The longest gap between two fires of a 1-ms timer: how long the main
// thread was away from its event loop. Beside it, the main thread's own CPU
// time within that gap: on a loaded machine the rest of a gap is time the
// thread waited to be scheduled.
class StallMeter : public QObject
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] { mark(); });
    }
    struct Stall
    {
        double wallMs = 0;
        double cpuMs = 0;
    };
    void start()
    {
        m_longest = {};
        m_last = Clock::now();
        m_lastCpu = threadCpuMs();
        m_timer.start();
    }
    // The longest gap so far, and a new count from now.
    Stall lap()
    {
        mark();
        const Stall longest = m_longest;
        m_longest = {};
        return longest;
    }
    Stall stop()
    {
        const Stall longest = lap();
        m_timer.stop();
        return longest;
    }

private:
    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    void mark()
    {
        const Clock::time_point now = Clock::now();
        const double cpu = threadCpuMs();
        const double wall = std::chrono::duration<double, std::milli>(now - m_last).count();
        if (wall > m_longest.wallMs)
            m_longest = {wall, cpu - m_lastCpu};
        m_last = now;
        m_lastCpu = cpu;
    }

    QTimer m_timer;
    Clock::time_point m_last;
    double m_lastCpu = 0;
    Stall m_longest;
};

qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The high-water mark starts again from the present RSS.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

struct Figures
{
    double build = 0;
    double scroll = 0;
    double buildCpu = 0;
    double scrollCpu = 0;
    double memoryKiB = 0;
    StallMeter::Stall buildStall;
    StallMeter::Stall scrollStall;
    int steps = 0;
    int rows = 0;
};

// Serves the event loop until done() holds, sleeping in it as the
// application does (the stall meter's timer wakes it at least every ms).
void spinUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        OBLMainThread::runPending();
    }
}

// Scrolls from the top to the end a viewport at a time, each step painted.
// When the end of what is laid out is reached and the model still has rows
// to give, the step waits for the list to grow.
int scrollToEnd(QAbstractItemView* view, PaintWatch& watch)
{
    QScrollBar* bar = view->verticalScrollBar();
    QAbstractItemModel* model = view->model();
    int steps = 0;
    for (;;) {
        if (bar->value() >= bar->maximum()) {
            if (!model->canFetchMore({}))
                break;
            const int maximum = bar->maximum();
            // The view fetched on reaching the end; the rows are laid out
            // in batches before the range grows.
            spinUntil([&] { return bar->maximum() > maximum || !model->canFetchMore({}); });
            if (bar->maximum() <= maximum)
                break;
        }
        const int paints = watch.paints;
        bar->setValue(std::min(bar->maximum(), bar->value() + view->viewport()->height()));
        spinUntil([&] { return watch.paints > paints; });
        ++steps;
    }
    return steps;
}

// Puts a side's view in the window and waits for its first paint (the end
// of the build begun at `built`), then scrolls it to the end; the figures
// of both steps, the stalls and the memory peak since `before`.
struct Start
{
    Clock::time_point wall;
    double cpu;
};

void showAndScroll(Window& window, QWidget* shown, QAbstractItemView* view, Start built, qint64 before,
                   StallMeter& stall, Figures& figures)
{
    PaintWatch watch(view, true);
    window.layout()->addWidget(shown);
    spinUntil([&] { return watch.paints > 0; });
    figures.build = secondsSince(built.wall);
    figures.buildCpu = processCpuSeconds() - built.cpu;
    figures.buildStall = stall.lap();

    const Clock::time_point scrolled = Clock::now();
    const double scrolledCpu = processCpuSeconds();
    figures.steps = scrollToEnd(view, watch);
    figures.scroll = secondsSince(scrolled);
    figures.scrollCpu = processCpuSeconds() - scrolledCpu;
    figures.scrollStall = stall.stop();
    figures.memoryKiB = double(statusKiB("VmHWM") - before);
    figures.rows = view->model()->rowCount();
}

Figures runController(const QList<PCMediaFilePtr>& records)
{
    Window window(kWindow);
    malloc_trim(0);
    StallMeter stall;
    Figures figures;
    resetPeak();
    const qint64 before = statusKiB("VmRSS");
    stall.start();
    {
        auto controller = OBLViewController::make<QVCollectionViewController>();
        controller->setDataSource(std::make_shared<PhotoDataSource>(records));
        controller->setUiConfigure(std::make_shared<PhotoConfigure>());
        controller->setUiLogic(std::make_shared<QVCollectionViewControllerUILogic>());

        const Clock::time_point built = Clock::now();
        const double builtCpu = processCpuSeconds();
        // Loading the view starts the query.
        QWidget* page = controller->view();
        DCCollectionView* grid = controller->collectionView();
        showAndScroll(window, page, grid, {built, builtCpu}, before, stall, figures);
        controller->releaseViewFromParent();
    }
    malloc_trim(0);
    return figures;
}

// The bare view over a table model of the records, or (itemModel) over a
// QStandardItemModel with an item per record.
Figures runBaseline(const QList<PCMediaFilePtr>& records, bool itemModel)
{
    Window window(kWindow);
    malloc_trim(0);
    StallMeter stall;
    Figures figures;
    resetPeak();
    const qint64 before = statusKiB("VmRSS");
    stall.start();
    {
        const Clock::time_point built = Clock::now();
        const double builtCpu = processCpuSeconds();
        std::unique_ptr<QAbstractItemModel> model;
        if (itemModel) {
            auto items = std::make_unique<QStandardItemModel>();
            QList<QStandardItem*> rows;
            rows.reserve(records.size());
            for (const PCMediaFilePtr& record : records) {
                auto* item = new QStandardItem(record->mediaName().value_or(QString()));
                item->setData(QVariant::fromValue(record), Qt::UserRole + 1);
                rows.append(item);
            }
            items->invisibleRootItem()->appendRows(rows);
            model = std::move(items);
        } else {
            // The query's own list of the rows it kept (the search filter is
            // empty, as on the page: every record), not the records' list
            // shared.
            QList<PCMediaFilePtr> kept;
            kept.reserve(records.size());
            for (const PCMediaFilePtr& record : records)
                kept.append(record);
            model = std::make_unique<RecordTableModel>(std::move(kept));
        }
        auto* list = new QListView;
        list->setViewMode(QListView::IconMode);
        list->setMovement(QListView::Static);
        list->setResizeMode(QListView::Adjust);
        list->setUniformItemSizes(true);
        list->setGridSize(kCell);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->setFrameShape(QFrame::NoFrame);
        list->setModel(model.get());
        showAndScroll(window, list, list, {built, builtCpu}, before, stall, figures);
        delete list;
    }
    malloc_trim(0);
    return figures;
}

void BM_CollectionController(benchmark::State& state)
{
    static const QList<PCMediaFilePtr> records = makeRecords();
    Figures controller, baseline, items;
    for (auto _ : state) {
        baseline = runBaseline(records, false);
        items = runBaseline(records, true);
        controller = runController(records);
    }
    state.counters["build_ratio"] = controller.build / baseline.build;
    state.counters["scroll_ratio"] = controller.scroll / baseline.scroll;
    state.counters["build_cpu_ratio"] = controller.buildCpu / baseline.buildCpu;
    state.counters["scroll_cpu_ratio"] = controller.scrollCpu / baseline.scrollCpu;
    state.counters["memory_ratio"] = controller.memoryKiB / std::max(1.0, baseline.memoryKiB);
    state.counters["item_build_ratio"] = controller.build / items.build;
    state.counters["item_scroll_ratio"] = controller.scroll / items.scroll;
    state.counters["item_memory_ratio"] = controller.memoryKiB / std::max(1.0, items.memoryKiB);
    state.counters["stall_ms"] = std::max(controller.buildStall.wallMs, controller.scrollStall.wallMs);
    state.counters["build_stall_ms"] = controller.buildStall.wallMs;
    state.counters["build_stall_cpu_ms"] = controller.buildStall.cpuMs;
    state.counters["scroll_stall_ms"] = controller.scrollStall.wallMs;
    state.counters["scroll_stall_cpu_ms"] = controller.scrollStall.cpuMs;
    state.counters["build_ms"] = controller.build * 1000;
    state.counters["base_build_ms"] = baseline.build * 1000;
    state.counters["scroll_ms"] = controller.scroll * 1000;
    state.counters["base_scroll_ms"] = baseline.scroll * 1000;
    state.counters["memory_MiB"] = controller.memoryKiB / 1024;
    state.counters["base_memory_MiB"] = baseline.memoryKiB / 1024;
    state.counters["base_build_stall_ms"] = baseline.buildStall.wallMs;
    state.counters["base_scroll_stall_ms"] = baseline.scrollStall.wallMs;
    state.counters["steps"] = controller.steps;
    state.counters["base_steps"] = baseline.steps;
    state.counters["rows"] = controller.rows;
    state.counters["base_rows"] = baseline.rows;
    if (orbilo_bench::sameWork(state, "rows laid out, the grid page against the bare view", controller.rows,
                               baseline.rows, kItems))
        orbilo_bench::sameWork(state, "rows laid out, the grid page against the item model's view", controller.rows,
                               items.rows, kItems);
}

BENCHMARK(BM_CollectionController)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
