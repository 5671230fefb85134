// The older window's songs list (order 10) over 20,000 library songs in
// 2,000 albums beside a bare list of the same rows, in the same run,
// offscreen.
//
// Ours: the songs view shown in a window, the name order (what activate
// does for a list order) loading the songs, sorting them case-insensitively and laying the rows in
// sight over the list. The baseline: one SELECT of the same rows (title)
// sorted by name into a QStandardItemModel in a bare QListView of 84-point
// rows.
//
// Measured on each side: from the start (activate, or the SELECT) to the
// first paint of the scrolled viewport, and from a jump to the end of the
// list to the next paint. The longest stretch the main thread spent without
// returning to its event loop is taken from a 1 ms timer's gaps.
// One run of a side is short (tens of milliseconds) and mostly what other
// work on the machine does to it: both sides run kRuns times, in
// alternation (bare, ours, bare, ours, ...), each side doing exactly what
// one run does.
// Counters: ratio = the median over the runs of ours / bare over shown +
// end (goal <= 2); each side's median figures, and its longest stall of
// all runs.
#include "BenchWindow.h"
#include "MusicBenchLibrary.h"
#include "OBLMainThread.h"
#include "PCCoreDataMgr.h"
#include "PCMusicSongsArrayController.h"
#include "PCMusicSongsVisualViewController.h"
#include "PCListViewController.h"
#include "PCCollectionView.h"

#include <QApplication>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using musicbench::Clock;
using musicbench::msSince;
using musicbench::word;

constexpr QSize kWindow{1000, 700};
constexpr int kSongs = 20'000;
constexpr int kAlbums = 2'000;
constexpr int kRuns = 5;

// Counts the paints of a widget and of everything inside it: the page's
// own song list covers the scroll view's viewport, which then never paints.
class Paints : public QObject
{
public:
    explicit Paints(QWidget* widget) : m_widget(widget) { qApp->installEventFilter(this); }
    ~Paints() override { qApp->removeEventFilter(this); }
    int count = 0;
    // Paints made while ready() held: the rows on screen, not an earlier
    // paint of the empty list.
    std::function<bool()> ready;
    int readyCount = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && (watched == m_widget || m_widget->isAncestorOf(static_cast<QWidget*>(watched)))) {
            ++count;
            if (ready && ready())
                ++readyCount;
        }
        return false;
    }

private:
    QWidget* m_widget;
};

// The longest gap between ticks of a 1 ms timer while it runs.
class StallWatch
{
public:
    StallWatch()
    {
        m_last = Clock::now();
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, msSince(m_last));
            m_last = Clock::now();
        });
        m_tick.start(1);
    }
    // Work that never returns to the loop counts as one stall.
    void measure(const std::function<void()>& work)
    {
        const Clock::time_point started = Clock::now();
        work();
        m_longest = std::max(m_longest, msSince(started));
    }
    double longest() const { return m_longest; }

private:
    QTimer m_tick;
    Clock::time_point m_last;
    double m_longest = 0;
};

void spinUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
}

struct Figures
{
    double shownMs = 0;
    double endMs = 0;
    double stallMs = 0;
    double rows = 0;
};

struct Library
{
    QTemporaryDir home;
    Library()
    {
        musicbench::useHome(home.path());
        QStringList albums, artists;
        for (int i = 0; i < kAlbums; ++i) {
            albums.append(word(i, 3) + u' ' + word(i, 4) + u' ' + QString::number(i));
            artists.append(word(i % 500, 1));
        }
        musicbench::writeSongs(0, kSongs, [&](int i) {
            const int album = i % kAlbums;
            return musicbench::SongPlace{albums[album], artists[album], QStringLiteral("Genre"), i / kAlbums + 1,
                                         album};
        });
    }
};

Figures runBaseline(const QString& storeFile)
{
    bench::Window window(kWindow);
    Figures figures;
    StallWatch stalls;
    QStandardItemModel model;
    auto* list = new QListView;
    list->setUniformItemSizes(true);
    Paints paints(list->viewport());
    const Clock::time_point started = Clock::now();
    stalls.measure([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(storeFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT mediaName FROM MediaFile WHERE mediaClass = ? AND mediaRootID NOT LIKE ? "
                           "ORDER BY mediaName COLLATE NOCASE",
                           -1, &select, nullptr);
        const QByteArray songClass = musicbench::kSongClass.toUtf8();
        const QByteArray deleted = ('%' + PCCoreDataMgr::softDeleteMark).toUtf8();
        sqlite3_bind_text(select, 1, songClass.constData(), int(songClass.size()), SQLITE_STATIC);
        sqlite3_bind_text(select, 2, deleted.constData(), int(deleted.size()), SQLITE_STATIC);
        while (sqlite3_step(select) == SQLITE_ROW) {
            auto* item = new QStandardItem(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                  sqlite3_column_bytes(select, 0)));
            item->setSizeHint(QSize(400, 84));
            model.appendRow(item);
        }
        sqlite3_finalize(select);
        sqlite3_close_v2(db);
        list->setModel(&model);
        window.layout()->addWidget(list);
    });
    spinUntil([&] { return paints.count > 0; });
    figures.shownMs = msSince(started);
    const int before = paints.count;
    const Clock::time_point jumped = Clock::now();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    spinUntil([&] { return paints.count > before; });
    figures.endMs = msSince(jumped);
    figures.stallMs = stalls.longest();
    figures.rows = model.rowCount();
    delete list;
    return figures;
}

Figures runSongsList()
{
    bench::Window window(kWindow);
    Figures figures;
    StallWatch stalls;
    const auto page = OBLViewController::make<PCMusicSongsVisualViewController>();
    window.layout()->addWidget(page->view());
    Paints paints(page->view());
    spinUntil([&] { return paints.count > 0; });
    // What activation does for a list order (order: with it) without the
    // album view it also wakes: the name order set up from nothing.
    const Clock::time_point started = Clock::now();
    stalls.measure([&] { page->order(PCMusicContent::SortName); });
    QScrollBar* bar = page->songsListViewController()->collectionView()->verticalScrollBar();
    // Shown: the first rows painted, the list laid out to its full length.
    paints.ready = [&] { return page->rowItemAt(0) != nullptr && bar->maximum() > 0; };
    spinUntil([&] { return paints.readyCount > 0; });
    paints.ready = {};
    figures.shownMs = msSince(started);
    const int before = paints.count;
    const Clock::time_point jumped = Clock::now();
    bar->setValue(bar->maximum());
    const int last = int(page->songsArrayController()->arrangedObjects().size()) - 1;
    spinUntil([&] { return paints.count > before && page->rowItemAt(last) != nullptr; });
    figures.endMs = msSince(jumped);
    page->stopQueryThread();
    figures.stallMs = stalls.longest();
    figures.rows = double(page->songsArrayController()->arrangedObjects().size());
    page->view()->setParent(nullptr);
    return figures;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_ClassicSongsList(benchmark::State& state)
{
    static Library library;
    std::vector<Figures> ours, bare;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            bare.push_back(runBaseline(PCCoreDataMgr::sharedPCCoreDataMgr()->storePath()));
            ours.push_back(runSongsList());
        }
    }
    std::vector<double> ratios;
    for (size_t run = 0; run < ours.size(); ++run)
        ratios.push_back((ours[run].shownMs + ours[run].endMs) / (bare[run].shownMs + bare[run].endMs));
    const auto medianOf = [](const std::vector<Figures>& runs, double Figures::*figure) {
        std::vector<double> values;
        for (const Figures& run : runs)
            values.push_back(run.*figure);
        return median(std::move(values));
    };
    const auto longestOf = [](const std::vector<Figures>& runs) {
        double longest = 0;
        for (const Figures& run : runs)
            longest = std::max(longest, run.stallMs);
        return longest;
    };
    // Every run shows every row, or the run measured nothing.
    for (size_t run = 0; run < ours.size(); ++run) {
        if (ours[run].rows != kSongs || bare[run].rows != kSongs) {
            state.SkipWithError("a run did not show every song");
            return;
        }
    }
    state.counters["ratio"] = median(ratios);
    state.counters["shown_ms"] = medianOf(ours, &Figures::shownMs);
    state.counters["base_shown_ms"] = medianOf(bare, &Figures::shownMs);
    state.counters["end_ms"] = medianOf(ours, &Figures::endMs);
    state.counters["base_end_ms"] = medianOf(bare, &Figures::endMs);
    state.counters["stall_ms"] = longestOf(ours);
    state.counters["base_stall_ms"] = longestOf(bare);
    state.counters["rows"] = ours.back().rows;
    state.counters["base_rows"] = bare.back().rows;
}

BENCHMARK(BM_ClassicSongsList)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
