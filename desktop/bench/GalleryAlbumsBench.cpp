// The albums grid's data source over 500 albums of 200 members each, with a
// cold thumbnail cache (no thumbnail file: every member is looked at) and a
// warm one (each album's first member by name has its thumbnail), beside
// reading the same membership rows with bare SQLite, in the same run: the
// first batch (albums 0 to 8) beside the rows of those nine albums, the end
// beside the rows of all. Counters: first_ms, end_ms, bare_first_ms,
// bare_end_ms (the best of seven runs, wall time from the query to the report)
// and first_ratio, end_ratio (goal: at most 2).
#include "OBLSingleton.h"
#include "PCMediaDatabase.h"
#include "PCPhotoAlbum.h"
#include "QVAlbumsCVDataSource.h"
#include "QVCollectionViewDataSource.h"
#include "QVNaviGalleryDataManager.h"
#include "QVThumbnailCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

constexpr int kAlbums = 500;
constexpr int kMembers = 200;
constexpr int kFirstBatchAlbums = 9;
constexpr int kRuns = 7;

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The least of the runs: the machine's other work only ever adds.
double best(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

QString albumID(int album)
{
    return QStringLiteral("ALBUM-%1").arg(album, 4, 10, QLatin1Char('0'));
}

// Spread over the cache's folders as the library's UUIDs are.
QString photoID(int album, int member)
{
    static const QUuid space = QUuid::fromString(QStringLiteral("{5DF05449-EED7-40D0-803D-53BA55E2B584}"));
    return QUuid::createUuidV5(space, QStringLiteral("%1/%2").arg(album).arg(member))
        .toString(QUuid::WithoutBraces)
        .toUpper();
}

// Names out of ID order, so that the order by name is work of its own.
QString photoName(int member)
{
    return QStringLiteral("IMG_%1.jpg").arg((member * 7919) % 10'000, 5, 10, QLatin1Char('0'));
}

class BenchNavigation : public QVNaviGalleryDataManager
{
public:
    BenchNavigation()
    {
        for (int album = 0; album < kAlbums; ++album) {
            auto made = std::make_shared<PCPhotoAlbum>();
            made->setAlbumID(albumID(album));
            made->setAlbumName(QStringLiteral("Album %1").arg(album, 4, 10, QLatin1Char('0')));
            made->setAlbumDate(1'600'000'000 + album);
            m_albums.append(made);
        }
    }
    std::optional<PCPhotoAlbumList> fetchFlatPhotoAlbums() override { return m_albums; }

private:
    PCPhotoAlbumList m_albums;
};

// When the first batch and the end were told.
class TimingObserver : public QVCollectionViewDataSourceObserver
{
public:
    void queryResultUpdated(QVCollectionViewDataSource*) override
    {
        const std::scoped_lock lock(m_mutex);
        if (!m_first)
            m_first = Clock::now();
    }
    void queryEnded(QVCollectionViewDataSource*) override
    {
        const std::scoped_lock lock(m_mutex);
        m_end = Clock::now();
        m_changed.notify_all();
    }
    std::pair<Clock::time_point, Clock::time_point> waitForEnd()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_end.has_value(); });
        return {m_first.value_or(*m_end), *m_end};
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Clock::time_point> m_first;
    std::optional<Clock::time_point> m_end;
};

void fillMembership()
{
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    media->beginTransaction();
    for (int album = 0; album < kAlbums; ++album) {
        for (int member = 0; member < kMembers; ++member)
            media->insertPhotoAlbumIDs(photoID(album, member), photoName(member), albumID(album));
    }
    media->commit();
}

// The ID that sorts first by name in every album.
int firstMemberByName()
{
    int first = 0;
    for (int member = 1; member < kMembers; ++member) {
        if (photoName(member) < photoName(first))
            first = member;
    }
    return first;
}

void warmThumbnails()
{
    const int first = firstMemberByName();
    for (int album = 0; album < kAlbums; ++album) {
        const QString path = QVThumbnailCache::thumbnailFilePathByMediaUUID(photoID(album, first), 1);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(512, 'j'));
    }
}

// The rows of the first albums, as the grid reads them, into lists.
double bareRead(const QString& databaseFile, int albums)
{
    const Clock::time_point started = Clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(databaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT photoID, photoName FROM photoAlbumIDs WHERE albumID = ? ORDER BY photoName ASC",
                       -1, &select, nullptr);
    qsizetype rows = 0;
    for (int album = 0; album < albums; ++album) {
        const QByteArray id = albumID(album).toUtf8();
        sqlite3_bind_text(select, 1, id.constData(), int(id.size()), SQLITE_STATIC);
        QStringList ids;
        while (sqlite3_step(select) == SQLITE_ROW) {
            ids.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                         sqlite3_column_bytes(select, 0)));
        }
        rows += ids.size();
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    benchmark::DoNotOptimize(rows);
    return msBetween(started, Clock::now());
}

std::pair<double, double> gridRead()
{
    auto source = std::make_shared<QVAlbumsCVDataSource>();
    TimingObserver observer;
    source->setObserver(&observer);
    const Clock::time_point started = Clock::now();
    source->query();
    const auto [first, end] = observer.waitForEnd();
    source->setObserver(nullptr);
    if (source->albumContents().size() != kAlbums)
        qFatal("the grid found %lld albums", qlonglong(source->albumContents().size()));
    return {msBetween(started, first), msBetween(started, end)};
}

void BM_AlbumsGrid(benchmark::State& state)
{
    const bool warm = state.range(0) != 0;
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toUtf8());
    OBLSingletons::destroyAll();
    OBLSingleton<QVNaviGalleryDataManager>::replace(std::make_shared<BenchNavigation>());
    fillMembership();
    if (warm)
        warmThumbnails();
    const QString databaseFile = PCMediaDatabase::sharedPCMediaDatabase()->databasePath();
    // Both sides once before measuring: the store's pages are read in.
    bareRead(databaseFile, kAlbums);
    gridRead();
    for (auto _ : state) {
        std::vector<double> first, end, bareFirst, bareEnd;
        for (int run = 0; run < kRuns; ++run) {
            bareFirst.push_back(bareRead(databaseFile, kFirstBatchAlbums));
            bareEnd.push_back(bareRead(databaseFile, kAlbums));
            const auto [oursFirst, oursEnd] = gridRead();
            first.push_back(oursFirst);
            end.push_back(oursEnd);
        }
        state.counters["first_ms"] = best(first);
        state.counters["end_ms"] = best(end);
        state.counters["bare_first_ms"] = best(bareFirst);
        state.counters["bare_end_ms"] = best(bareEnd);
        state.counters["first_ratio"] = best(first) / best(bareFirst);
        state.counters["end_ratio"] = best(end) / best(bareEnd);
    }
    OBLSingletons::destroyAll();
}
BENCHMARK(BM_AlbumsGrid)->ArgName("warm")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
