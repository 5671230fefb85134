// The songs page over 100,000 library songs beside a bare table of the same
// rows, in the same run, offscreen.
//
// The library: 100,000 song records (5,000 artists, 8,000 albums, 300
// genres) written straight into the media store of a temporary home through
// the store's writer, in transactions of 10,000; no files. Names mix case and accents, so that the
// case-insensitive orders differ from the byte orders.
//
// Our side is the songs page as the music page shows it: the shared page in
// a window, the tab bar holding the shared library lists, loadContentViews
// starting the query. The baseline is a QAbstractTableModel over the rows of
// one SELECT (title, album, artist and the time text) sorted by the query
// itself, case-insensitively as the page sorts (a collation of the model's
// own), shown in a QTableView sorted by title as the songs page is at first;
// a click on a header runs the SELECT again in that column's order. A second
// baseline, the same rows in a QStandardItemModel behind a
// QSortFilterProxyModel, is measured too ("proxy_ratio"): its 600,000 items
// and its sort in the proxy make it the easier one to beat.
//
// Measured on each side:
// - shown: from loadContentViews (the SELECT for the baseline) to the first
//   paint of the viewport with every row listed and the query ended;
// - sort: a click on the artist column's header to the next paint of the
//   viewport;
// - memory: the resident growth over both steps, per song.
// And for our lists alone: the song list built by queryMusic with nothing
// else running (query_ms), and the album and artist lists' builds with a
// handler (as their pages ask them) from the start to the first and last
// partial publication and to the end. And the fill of the store (fill_ms).
// Counters: ratio = the table model's / ours over shown + sort (goal >= 0.5),
// proxy_ratio the same for the proxy's, and each side's figures.
#include "BenchMain.h"
#include "BenchWindow.h"
#include "MusicBenchLibrary.h"
#include "OBLMainThread.h"
#include "PCCoreDataMgr.h"
#include "QVMainTabBarViewController.h"
#include "QVMainViewController.h"
#include "QVMusicUniversalDataSource.h"
#include "QVSongDataSource.h"
#include "QVSongViewController.h"
#include "QVTableView.h"

#include <QAbstractTableModel>
#include <QAnyStringView>
#include <QFile>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using bench::PaintWatch;
using bench::Window;

// ORBILO_MUSIC_BENCH_SONGS sets another count (a quicker run).
const int kSongs = qEnvironmentVariableIntValue("ORBILO_MUSIC_BENCH_SONGS") > 0
    ? qEnvironmentVariableIntValue("ORBILO_MUSIC_BENCH_SONGS")
    : 100'000;
constexpr int kArtists = 5'000;
constexpr int kAlbums = 8'000;
constexpr int kGenres = 300;
constexpr QSize kWindow{1000, 700};
// The artist column of both tables.
constexpr int kArtistColumn = 4;
using musicbench::Clock;
using musicbench::kSongClass;
using musicbench::msSince;
using musicbench::word;

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Serves the event loop until done() holds.
void spinUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
}

// The library in a temporary home: every song record written through the
// store's writer, saved in batches as an import saves them.
struct Library
{
    QTemporaryDir home;

    Library()
    {
        musicbench::useHome(home.path());
        const Clock::time_point started = Clock::now();
        QStringList artists, albums, genres;
        for (int i = 0; i < kArtists; ++i)
            artists.append(word(i, 1) + u' ' + word(i, 2));
        for (int i = 0; i < kAlbums; ++i)
            albums.append(word(i, 3) + u' ' + word(i, 4) + u' ' + QString::number(i % 7));
        for (int i = 0; i < kGenres; ++i)
            genres.append(word(i, 5));
        // Each album by one artist and of one genre; its songs spread over
        // the store's order.
        musicbench::writeSongs(0, kSongs, [&](int i) {
            const int album = i % kAlbums;
            return musicbench::SongPlace{albums[album], artists[album % kArtists], genres[album % kGenres],
                                         i / kAlbums + 1, album};
        });
        fillMs = msSince(started);
    }

    double fillMs = 0;
};

struct Figures
{
    double shownMs = 0;
    double sortMs = 0;
    double memoryKiB = 0;
    int rows = 0;
    // The case-folded artists of the first and last rows after the sort.
    QString firstArtist;
    QString lastArtist;
};

// Waits for the next paint of the view after the present one.
void waitForPaint(QAbstractItemView* view, PaintWatch& watch)
{
    const int paints = watch.paints;
    view->viewport()->update();
    spinUntil([&] { return watch.paints > paints; });
}

// Clicks the artist column's header and waits for the table to show the
// order.
double clickArtistHeader(QTableView* view, PaintWatch& watch)
{
    QHeaderView* header = view->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(kArtistColumn) + header->sectionSize(kArtistColumn) / 2,
                    header->height() / 2);
    const int paints = watch.paints;
    const Clock::time_point clicked = Clock::now();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    spinUntil([&] { return watch.paints > paints; });
    return msSince(clicked);
}

QString artistShown(QTableView* view, int row)
{
    return view->model()->index(row, kArtistColumn).data().toString().toCaseFolded();
}

// The song rows of the store, read by one SELECT in the order of one of the
// table's columns, compared case-insensitively as the page compares them.
class SongTableModel : public QAbstractTableModel
{
public:
    explicit SongTableModel(const QString& storeFile)
    {
        sqlite3_open_v2(storeFile.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_create_collation_v2(m_db, "FOLDED", SQLITE_UTF8, nullptr, &compareFolded, nullptr);
        select(kTitleColumn, Qt::AscendingOrder);
    }
    ~SongTableModel() override { sqlite3_close_v2(m_db); }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 6; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || size_t(index.row()) >= m_rows.size())
            return {};
        const Row& row = m_rows[size_t(index.row())];
        switch (index.column()) {
        case kTitleColumn:
            return row.title;
        case kTitleColumn + 1:
            return row.album;
        case kArtistColumn:
            return row.artist;
        case kArtistColumn + 1:
            return row.time;
        default:
            return {};
        }
    }
    void sort(int column, Qt::SortOrder order) override
    {
        if (column == m_column && order == m_order)
            return;
        beginResetModel();
        select(column, order);
        endResetModel();
    }

private:
    static constexpr int kTitleColumn = 2;
    struct Row
    {
        QString title;
        QString album;
        QString artist;
        QString time;
    };

    static int compareFolded(void*, int leftSize, const void* left, int rightSize, const void* right)
    {
        return QAnyStringView::compare(QUtf8StringView(static_cast<const char*>(left), leftSize),
                                       QUtf8StringView(static_cast<const char*>(right), rightSize),
                                       Qt::CaseInsensitive);
    }

    void select(int column, Qt::SortOrder order)
    {
        static const char* const orderBy[] = {"rowid",
                                              "rowid",
                                              "mediaName COLLATE FOLDED",
                                              "mediaAlbum COLLATE FOLDED",
                                              "mediaArtist COLLATE FOLDED",
                                              "mediaDuration"};
        m_column = column;
        m_order = order;
        m_rows.clear();
        const QByteArray sql = QByteArrayLiteral("SELECT mediaName, mediaAlbum, mediaArtist, mediaDuration FROM MediaFile "
                                                 "WHERE mediaClass = ? AND mediaRootID NOT LIKE ? ORDER BY ")
            + orderBy[column >= 0 && column < 6 ? column : 0] + (order == Qt::AscendingOrder ? " ASC" : " DESC");
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr);
        const QByteArray songClass = kSongClass.toUtf8();
        const QByteArray deleted = ('%' + PCCoreDataMgr::softDeleteMark).toUtf8();
        sqlite3_bind_text(statement, 1, songClass.constData(), int(songClass.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 2, deleted.constData(), int(deleted.size()), SQLITE_STATIC);
        const auto text = [statement](int at) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, at)),
                                     sqlite3_column_bytes(statement, at));
        };
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const qint64 seconds = std::llround(sqlite3_column_double(statement, 3) / 1000.0);
            m_rows.push_back({text(0), text(1), text(2), QString::asprintf("%lld:%02lld", seconds / 60, seconds % 60)});
        }
        sqlite3_finalize(statement);
    }

    sqlite3* m_db = nullptr;
    std::vector<Row> m_rows;
    int m_column = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};

// The bare table in the window as both baselines show it, sorted by title.
QTableView* bareTable(QAbstractItemModel* model)
{
    auto* table = new QTableView;
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(30);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setShowGrid(false);
    table->setModel(model);
    table->horizontalHeader()->setSortIndicator(2, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    return table;
}

// Shows the bare table, clicks the artist header; the figures of both.
void showAndSort(Window& window, QTableView* table, Clock::time_point started, qint64 before, Figures& figures)
{
    PaintWatch watch(table);
    window.layout()->addWidget(table);
    spinUntil([&] { return watch.paints > 0; });
    figures.shownMs = msSince(started);
    figures.rows = table->model()->rowCount();

    figures.sortMs = clickArtistHeader(table, watch);
    figures.firstArtist = artistShown(table, 0);
    figures.lastArtist = artistShown(table, figures.rows - 1);
    figures.memoryKiB = double(residentKiB() - before);
}

Figures runTableBaseline(const QString& storeFile)
{
    Window window(kWindow);
    malloc_trim(0);
    Figures figures;
    const qint64 before = residentKiB();
    {
        const Clock::time_point started = Clock::now();
        SongTableModel model(storeFile);
        QTableView* table = bareTable(&model);
        showAndSort(window, table, started, before, figures);
        delete table;
    }
    malloc_trim(0);
    return figures;
}

Figures runProxyBaseline(const QString& storeFile)
{
    Window window(kWindow);
    malloc_trim(0);
    Figures figures;
    const qint64 before = residentKiB();
    {
        const Clock::time_point started = Clock::now();
        auto model = std::make_unique<QStandardItemModel>(0, 6);
        sqlite3* db = nullptr;
        sqlite3_open_v2(storeFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT mediaName, mediaAlbum, mediaArtist, mediaDuration FROM MediaFile "
                           "WHERE mediaClass = ? AND mediaRootID NOT LIKE ?",
                           -1, &select, nullptr);
        const QByteArray songClass = kSongClass.toUtf8();
        const QByteArray deleted = ('%' + PCCoreDataMgr::softDeleteMark).toUtf8();
        sqlite3_bind_text(select, 1, songClass.constData(), int(songClass.size()), SQLITE_STATIC);
        sqlite3_bind_text(select, 2, deleted.constData(), int(deleted.size()), SQLITE_STATIC);
        const auto text = [select](int column) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, column)),
                                     sqlite3_column_bytes(select, column));
        };
        while (sqlite3_step(select) == SQLITE_ROW) {
            const qint64 seconds = std::llround(sqlite3_column_double(select, 3) / 1000.0);
            model->appendRow({new QStandardItem, new QStandardItem, new QStandardItem(text(0)),
                              new QStandardItem(text(1)), new QStandardItem(text(2)),
                              new QStandardItem(QString::asprintf("%lld:%02lld", seconds / 60, seconds % 60))});
        }
        sqlite3_finalize(select);
        sqlite3_close_v2(db);

        QSortFilterProxyModel proxy;
        proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
        proxy.setSourceModel(model.get());
        QTableView* table = bareTable(&proxy);
        showAndSort(window, table, started, before, figures);
        delete table;
    }
    malloc_trim(0);
    return figures;
}

Figures runSongsPage()
{
    Window window(kWindow);
    malloc_trim(0);
    Figures figures;
    const qint64 before = residentKiB();
    const auto page = QVSongViewController::sharedQVSongViewController();
    window.layout()->addWidget(page->view());
    QVTableView* table = page->tableView();
    PaintWatch watch(table);

    const Clock::time_point started = Clock::now();
    page->viewCtrlWillAppear();
    page->loadContentViews();
    spinUntil([&] { return !page->isFirstShow() && table->model() && table->model()->rowCount() == kSongs; });
    waitForPaint(table, watch);
    figures.shownMs = msSince(started);
    figures.rows = table->model()->rowCount();

    figures.sortMs = clickArtistHeader(table, watch);
    figures.firstArtist = artistShown(table, 0);
    figures.lastArtist = artistShown(table, figures.rows - 1);
    figures.memoryKiB = double(residentKiB() - before);

    // The lists of the other groupings are built after the songs, on the
    // page's queue: leaving the page stops them before the next step.
    page->viewCtrlWillDisappear();
    page->songCVDataSource()->queue()->waitUntilAllOperationsAreFinished();
    page->releaseViewFromParent();
    malloc_trim(0);
    return figures;
}

// The song list alone, built on this thread with nothing else running.
double runSongQuery(QVMusicUniversalDataSource& lists)
{
    lists.clearAllContents();
    const Clock::time_point started = Clock::now();
    const PCMusicContentList songs = lists.queryMusic(nullptr, {});
    const double ms = msSince(started);
    benchmark::DoNotOptimize(songs.size());
    lists.clearAllContents();
    return ms;
}

// What a group page gives the query: a live data source with an observer.
class GroupParameter : public QVMusicQueryParameter
{
public:
    bool queryCanceled() const override { return false; }
    QString searchFilter() const override { return {}; }
    bool hasQueryObserver() const override { return true; }
    void notifyQueryResultUpdated() override {}
};

struct GroupFigures
{
    double firstMs = -1;
    double lastMs = -1;
    double endMs = 0;
    int groups = 0;
    int publications = 0;
};

using GroupQuery = QVMusicGroupList (QVMusicUniversalDataSource::*)(QVMusicQueryParameter*,
                                                                     const QVMusicUniversalDataSource::GroupUpdateBlock&);

// A group list, built on a worker as its page's query runs it.
GroupFigures runGroupList(QVMusicUniversalDataSource& lists, GroupQuery query)
{
    lists.clearAllContents();
    GroupFigures figures;
    std::thread worker([&] {
        GroupParameter parameter;
        const Clock::time_point started = Clock::now();
        const QVMusicGroupList groups = (lists.*query)(&parameter, [&](const QVMusicGroupList&) {
            const double at = msSince(started);
            if (figures.firstMs < 0)
                figures.firstMs = at;
            figures.lastMs = at;
            ++figures.publications;
        });
        figures.endMs = msSince(started);
        figures.groups = int(groups.size());
    });
    worker.join();
    return figures;
}

void BM_MusicSongs(benchmark::State& state)
{
    static Library library;
    QVMainViewController::setMonitorsDevicesOnLoad(false);
    const auto tabBar = OBLViewController::make<QVMainTabBarViewController>();
    tabBar->view();
    QVMainViewController::sharedQVMainViewController()->setLeftOrTopVC(tabBar);
    const auto lists = tabBar->universalDS();

    Figures ours, bare, proxy;
    double queryMs = 0;
    GroupFigures albums, artists;
    for (auto _ : state) {
        bare = runTableBaseline(PCCoreDataMgr::sharedPCCoreDataMgr()->storePath());
        proxy = runProxyBaseline(PCCoreDataMgr::sharedPCCoreDataMgr()->storePath());
        lists->clearAllContents();
        ours = runSongsPage();
        queryMs = runSongQuery(*lists);
        albums = runGroupList(*lists, &QVMusicUniversalDataSource::queryAlbum);
        artists = runGroupList(*lists, &QVMusicUniversalDataSource::queryArtist);
    }
    const double songs = kSongs;
    state.counters["ratio"] = (bare.shownMs + bare.sortMs) / (ours.shownMs + ours.sortMs);
    state.counters["shown_ratio"] = bare.shownMs / ours.shownMs;
    state.counters["sort_ratio"] = bare.sortMs / ours.sortMs;
    state.counters["proxy_ratio"] = (proxy.shownMs + proxy.sortMs) / (ours.shownMs + ours.sortMs);
    state.counters["proxy_shown_ms"] = proxy.shownMs;
    state.counters["proxy_sort_ms"] = proxy.sortMs;
    state.counters["shown_ms"] = ours.shownMs;
    state.counters["base_shown_ms"] = bare.shownMs;
    state.counters["sort_ms"] = ours.sortMs;
    state.counters["base_sort_ms"] = bare.sortMs;
    state.counters["bytes_per_song"] = ours.memoryKiB * 1024 / songs;
    state.counters["base_bytes_per_song"] = bare.memoryKiB * 1024 / songs;
    state.counters["query_ms"] = queryMs;
    state.counters["album_first_ms"] = albums.firstMs;
    state.counters["album_last_ms"] = albums.lastMs;
    state.counters["album_end_ms"] = albums.endMs;
    state.counters["albums"] = albums.groups;
    state.counters["album_publications"] = albums.publications;
    state.counters["artist_first_ms"] = artists.firstMs;
    state.counters["artist_last_ms"] = artists.lastMs;
    state.counters["artist_end_ms"] = artists.endMs;
    state.counters["artists"] = artists.groups;
    state.counters["fill_ms"] = library.fillMs;
    state.counters["rows"] = ours.rows;
    state.counters["base_rows"] = bare.rows;
    // Both tables end on the same artists (1 when they do).
    state.counters["same_order"] = ours.firstArtist == bare.firstArtist && ours.lastArtist == bare.lastArtist;
    if (orbilo_bench::sameWork(state, "songs shown, the page against the bare table", ours.rows, bare.rows, kSongs)
        && orbilo_bench::sameWork(state, "songs shown, the page against the proxy's table", ours.rows, proxy.rows,
                                  kSongs)
        && orbilo_bench::workDone(state, ours.firstArtist == bare.firstArtist && ours.lastArtist == bare.lastArtist,
                                  "the page sorted as the bare table did"))
        orbilo_bench::workDone(state, ours.firstArtist == proxy.firstArtist && ours.lastArtist == proxy.lastArtist,
                               "the page sorted as the proxy's table did");

    QVMainViewController::sharedQVMainViewController()->setLeftOrTopVC(nullptr);
    QVMainViewController::setMonitorsDevicesOnLoad(true);
}

BENCHMARK(BM_MusicSongs)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
