// The older window tree's music group lists beside bare SQLite, in the same
// run: refreshGroups of the albums (16), genres (17) and artists (19) over
// 20,000 songs in 2,000 albums of 400 artists and 25 genres, beside one
// SELECT ... GROUP BY of the same columns by the same field (goal: ratio
// <= 3 for each type).
// ratio = our time / bare time, by the thread's CPU time; wall_ratio beside.
#include "BenchMain.h"
#include "MusicBenchLibrary.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCGroupArrayController.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "BenchTiming.h"

namespace {

constexpr int kSongs = 20'000;
constexpr int kAlbums = 2'000;
constexpr int kArtists = 400;
constexpr int kGenres = 25;

using benchtiming::measure;
using benchtiming::Timing;

std::unique_ptr<QTemporaryDir> g_home;
bool g_filled = false;

void fillStore()
{
    if (g_filled)
        return;
    musicbench::writeSongs(0, kSongs, [](int i) {
        const int album = (i * 7919) % kAlbums;
        return musicbench::SongPlace{musicbench::word(album, 1), musicbench::word(album % kArtists, 2),
                                     musicbench::word(album % kGenres, 3), i % 12 + 1, album};
    });
    g_filled = true;
}

// One statement grouping the songs by the field, every column the groups
// are made of read as an aggregate of its group.
Timing bareGroupBy(const char* field, int& groups)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(PCCoreDataMgr::sharedPCCoreDataMgr()->storePath().toUtf8().constData(), &db,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::string sql = std::string("SELECT ") + field
                            + ", count(*), sum(mediaPlayFrequency), max(mediaImportDate), count(DISTINCT mediaAlbum), "
                              "max(mediaArtist), max(mediaGenre), max(mediaReleaseDate), min(mediaTrackNumber), "
                              "sum(mediaThumbnail), min(mediaID) FROM MediaFile WHERE mediaClass = ? GROUP BY "
                            + field;
    std::size_t bytes = 0;
    groups = 0;
    const Timing timing = measure([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        sqlite3_bind_text(st, 1, "object.item.audioItem.musicTrack", -1, SQLITE_STATIC);
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                bytes += size_t(sqlite3_column_bytes(st, c)) + (sqlite3_column_text(st, c) ? 1 : 0);
            ++groups;
        }
        sqlite3_finalize(st);
    });
    sqlite3_close_v2(db);
    benchmark::DoNotOptimize(bytes);
    return timing;
}

void runType(benchmark::State& state, qint64 type, const char* field)
{
    fillStore();
    for (auto _ : state) {
        PCGroupArrayController controller;
        controller.setGroupType(type);
        controller.setGroupOrderType(10);
        const Timing ours = measure([&] { controller.refreshGroups(); });
        int groups = 0;
        const Timing bare = bareGroupBy(field, groups);
        if (controller.content().size() != groups || groups == 0)
            state.SkipWithError("the group lists differ");
        state.counters["groups"] = groups;
        state.counters["ratio"] = ours.cpu / bare.cpu;
        state.counters["wall_ratio"] = ours.wall / bare.wall;
    }
}

void BM_RefreshAlbums(benchmark::State& state) { runType(state, PCGroupContent::TypeMusicAlbum, "mediaAlbum"); }
void BM_RefreshGenres(benchmark::State& state) { runType(state, PCGroupContent::TypeGenre, "mediaGenre"); }
void BM_RefreshArtists(benchmark::State& state) { runType(state, PCGroupContent::TypeArtist, "mediaArtist"); }

BENCHMARK(BM_RefreshAlbums)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshGenres)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshArtists)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    g_home = std::make_unique<QTemporaryDir>();
    musicbench::useHome(g_home->path());
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    OBLSingletons::destroyAll();
    g_home.reset();
    return status;
}
