// The music engine and the player bar's library lists beside bare work on
// the same data, in the same run:
// - findNextAudio over a play list of 100,000 songs, each with a real file,
//   beside a bare existence check of the same paths (goal: ratio <= 1.5);
// - queryArtist over 50,000 songs of one artist in 5,000 albums, beside one
//   SQLite SELECT of the same rows in the same order, every column read
//   (goal: ratio <= 3).
// ratio = our time / bare time, by the thread's CPU time; wall_ratio beside.
#include "BenchMain.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCMediaFile.h"
#include "PCMusicContent.h"
#include "PCMusicPlayerControl.h"
#include "QVMediaPlayerViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "BenchTiming.h"

namespace {

constexpr int kPlaylistSongs = 100'000;
constexpr int kArtistSongs = 50'000;
constexpr int kAlbums = 5'000;
const QString kArtist = QStringLiteral("The Artist");

using benchtiming::measure;
using benchtiming::Timing;

void report(benchmark::State& state, int items, const Timing& ours, const Timing& bare)
{
    state.counters["ours_per_s"] = items / ours.cpu;
    state.counters["bare_per_s"] = items / bare.cpu;
    state.counters["ratio"] = ours.cpu / bare.cpu;
    state.counters["wall_ratio"] = ours.wall / bare.wall;
}

// A home of its own: the media store and the songs' files live there.
struct Home
{
    QTemporaryDir folder;
    Home()
    {
        qputenv("HOME", folder.path().toUtf8());
        qputenv("XDG_DATA_HOME", (folder.path() + QStringLiteral("/.local/share")).toUtf8());
        qputenv("XDG_CACHE_HOME", (folder.path() + QStringLiteral("/.cache")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (folder.path() + QStringLiteral("/.config")).toUtf8());
    }
};

std::unique_ptr<Home> g_home;
QList<std::shared_ptr<PCMusicContent>> g_playlist;
bool g_storeFilled = false;

void makePlaylist()
{
    if (!g_playlist.isEmpty())
        return;
    const QString folder = g_home->folder.path() + QStringLiteral("/songs");
    QDir().mkpath(folder);
    for (int i = 0; i < kPlaylistSongs; ++i) {
        auto song = std::make_shared<PCMusicContent>();
        song->setMusicUUID(QString::number(i));
        song->setMusicPath(QStringLiteral("%1/%2.mp3").arg(folder).arg(i));
        song->setMusicDuration(180000);
        QFile file(song->musicPath());
        if (file.open(QIODevice::WriteOnly))
            file.write("ID3");
        g_playlist.append(song);
    }
}

// In order with repeat all from the middle: every file is looked at, none
// is missing, so each round sees the same list.
void BM_FindNextAudio(benchmark::State& state)
{
    makePlaylist();
    const auto engine = PCMusicPlayerControl::sharedPCMusicPlayerControl();
    engine->setLoopMode(PCMusicPlayerControl::LoopAll);
    engine->setPlaylist(g_playlist);
    for (auto _ : state) {
        int next = -1;
        const Timing ours = measure([&] { next = engine->findNextAudio(true); });
        int existing = 0;
        const Timing bare = measure([&] {
            for (const auto& song : std::as_const(g_playlist))
                existing += QFileInfo::exists(song->musicPath()) ? 1 : 0;
        });
        benchmark::DoNotOptimize(existing);
        if (next != 1 || existing != kPlaylistSongs)
            state.SkipWithError("the play list changed");
        report(state, kPlaylistSongs, ours, bare);
    }
}

void fillStore()
{
    if (g_storeFilled)
        return;
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    for (int i = 0; i < kArtistSongs; ++i) {
        PCMediaFields fields;
        fields.mediaID = QStringLiteral("song-%1").arg(i);
        fields.mediaRootID = QStringLiteral("root");
        fields.mediaParentID = QStringLiteral("root");
        fields.mediaClass = PCCoreDataMgr::mediaClassTable().at(1);
        fields.mediaType = 1;
        fields.mediaPath = QStringLiteral("/music/song-%1.mp3").arg(i);
        fields.mediaName = QStringLiteral("Song %1").arg(i);
        // Albums spelt in either case, so the order is not the stored one.
        const int album = (i * 7919) % kAlbums;
        fields.mediaAlbum = (album % 2 ? QStringLiteral("album %1") : QStringLiteral("Album %1")).arg(album, 4, 10, QChar(u'0'));
        fields.mediaArtist = kArtist;
        fields.mediaGenre = QStringLiteral("Genre");
        fields.mediaTrackNumber = i % 10;
        fields.mediaDuration = 180;
        store->insertNewObject(fields);
    }
    store->save(store->contextForCurrentThread(), nullptr);
    g_storeFilled = true;
}

// The same rows, ordered the same way, every column read into a string.
Timing bareGroupedSelect(const QString& storeFile, int& rows)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(storeFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::size_t bytes = 0;
    rows = 0;
    const Timing timing = measure([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT * FROM MediaFile WHERE mediaClass = ? AND mediaArtist = ? "
                           "ORDER BY mediaAlbum COLLATE NOCASE, mediaTrackNumber, mediaName COLLATE NOCASE",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, "object.item.audioItem.musicTrack", -1, SQLITE_STATIC);
        const QByteArray artist = kArtist.toUtf8();
        sqlite3_bind_text(st, 2, artist.constData(), int(artist.size()), SQLITE_STATIC);
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const unsigned char* text = sqlite3_column_text(st, c);
                std::string value(text ? reinterpret_cast<const char*>(text) : "", size_t(sqlite3_column_bytes(st, c)));
                bytes += value.size();
            }
            ++rows;
        }
        sqlite3_finalize(st);
    });
    sqlite3_close_v2(db);
    benchmark::DoNotOptimize(bytes);
    return timing;
}

void BM_QueryArtist(benchmark::State& state)
{
    fillStore();
    for (auto _ : state) {
        PCMusicContentList songs;
        const Timing ours = measure([&] { songs = QVMediaPlayerViewController::queryArtist(kArtist); });
        int rows = 0;
        const Timing bare = bareGroupedSelect(PCCoreDataMgr::sharedPCCoreDataMgr()->storePath(), rows);
        if (songs.size() != kArtistSongs || rows != kArtistSongs)
            state.SkipWithError("not every song was listed");
        report(state, kArtistSongs, ours, bare);
    }
}

BENCHMARK(BM_FindNextAudio)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryArtist)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    g_home = std::make_unique<Home>();
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    g_playlist.clear();
    OBLSingletons::destroyAll();
    g_home.reset();
    return status;
}
