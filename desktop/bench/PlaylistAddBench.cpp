// Adding 5,000 songs to a library playlist with three known phones, beside
// the same rows inserted straight into the four databases (the media
// database and the three phones' sync databases), one transaction each, on
// connections set up as ours are (write-ahead log, synchronous NORMAL, the
// media database's checkpoints every 4,000 pages), in the same run. Counters: ours_per_s and bare_per_s (songs per second, wall
// clock: commits are part of the cost), ratio = ours / bare, and the same
// ratio by the thread's CPU time.
//
// The add runs as a queued add's body does, with a task that never cancels
// and keeps its result step (the message) unrun.
#include "BenchMain.h"
#include "OBLSingleton.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCPlaylistCollection.h"
#include "VLResultSet.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <utility>

#include "BenchTiming.h"

namespace {

constexpr int kSongs = 5'000;
constexpr int kPhones = 3;
const QString kPlaylistID = QStringLiteral("BENCH-PLAYLIST");

class QuietTask : public PCMediaOpProgress
{
public:
    bool isCancel() const override { return false; }
    void setProcess(double percent) override { last = percent; }
    void finish(std::function<void()> result, bool) override { pending = std::move(result); }
    double last = 0;
    std::function<void()> pending;
};

struct Fixture
{
    QTemporaryDir home;
    QVariantList songs;
    QStringList ids;
    QList<PCDeviceSyncDatabasePtr> phones;

    Fixture()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, home.path().toUtf8());
        PCPlaylistCollection::sharedPCPlaylistCollection();
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        media->insertIntoPlaylist(kPlaylistID, QStringLiteral("Bench"), PCMediaDatabase::defaultRootID, 0);
        for (int i = 0; i < kPhones; ++i) {
            auto db = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(
                QStringLiteral("BENCH-PHONE-%1").arg(i));
            db->createDevicePlaylist(QStringLiteral("Bench"), kPlaylistID, 0, 0, 0);
            phones.append(db);
        }
        for (int i = 0; i < kSongs; ++i) {
            ids.append(QStringLiteral("5DF05449-EED7-40D0-803D-%1").arg(i, 12, 10, QLatin1Char('0')));
            songs.append(QVariantMap{{QStringLiteral("PC_Media_ID"), ids.last()}});
        }
    }

    void clearMembers()
    {
        PCMediaDatabase::sharedPCMediaDatabase()->removeMusicPlaylistIDsWithPlaylistID(kPlaylistID);
        for (const auto& db : phones)
            db->executeUpdate(QStringLiteral("DELETE FROM devicePlaylistIDs"));
    }

    // The playlist's rows: in the library, and on every phone together.
    std::pair<qsizetype, qint64> members() const
    {
        const qsizetype library =
            PCMediaDatabase::sharedPCMediaDatabase()->fetchMusicPlaylistIDsWithPlaylistID(kPlaylistID).size();
        qint64 onPhones = 0;
        for (const auto& db : phones) {
            auto rows = db->executeQuery(QStringLiteral("SELECT count(*) FROM devicePlaylistIDs"));
            onPhones += rows && rows->next() ? rows->intForColumnIndex(0) : 0;
        }
        return {library, onPhones};
    }

    QStringList files() const
    {
        QStringList out{PCMediaDatabase::sharedPCMediaDatabase()->databasePath()};
        for (const auto& db : phones)
            out.append(db->databasePath());
        return out;
    }
};

using benchtiming::measure;
using benchtiming::Timing;

// The rows alone: one transaction per file, one prepared insert, with the
// pragmas our connections use (a bare connection's synchronous FULL would
// sync the log at every commit, which ours do not).
Timing bareInserts(const QStringList& files, const QStringList& ids)
{
    QList<sqlite3*> handles;
    for (const QString& file : files) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        if (handles.isEmpty())
            sqlite3_wal_autocheckpoint(db, 4000);
        handles.append(db);
    }
    const QList<QByteArray> utf8 = [&] {
        QList<QByteArray> out;
        for (const QString& id : ids)
            out.append(id.toUtf8());
        return out;
    }();
    const Timing timing = measure([&] {
        for (int n = 0; n < handles.size(); ++n) {
            sqlite3* db = handles.at(n);
            const char* sql = n == 0 ? "INSERT INTO musicPlaylistIDs (playlistID,musicID) VALUES(?,?)"
                                     : "INSERT INTO devicePlaylistIDs (playlistID,musicID) VALUES(?,?)";
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            for (const QByteArray& id : utf8) {
                sqlite3_bind_text(st, 1, "BENCH-PLAYLIST", -1, SQLITE_STATIC);
                sqlite3_bind_text(st, 2, id.constData(), int(id.size()), SQLITE_STATIC);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
    });
    for (sqlite3* db : handles)
        sqlite3_close_v2(db);
    return timing;
}

std::unique_ptr<Fixture> g_fixture;

void BM_AddToPlaylist(benchmark::State& state)
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    Fixture& f = *g_fixture;
    const auto operation = PCMediaOperation::sharedPCMediaOperation();
    for (auto _ : state) {
        f.clearMembers();
        QuietTask task;
        const Timing ours = measure([&] { operation->addMusicToPlaylistOp(f.songs, kPlaylistID, task); });
        const auto added = f.members();
        f.clearMembers();
        const Timing bare = bareInserts(f.files(), f.ids);
        const auto bareAdded = f.members();
        state.counters["ours_per_s"] = kSongs / ours.wall;
        state.counters["bare_per_s"] = kSongs / bare.wall;
        state.counters["ratio"] = bare.wall / ours.wall;
        state.counters["cpu_ratio"] = bare.cpu / ours.cpu;
        state.counters["added"] = double(added.first);
        if (!orbilo_bench::sameWork(state, "songs in the library's playlist", added.first, bareAdded.first,
                                    qsizetype(kSongs))
            || !orbilo_bench::sameWork(state, "songs in the phones' playlists", added.second, bareAdded.second,
                                       qint64(kSongs) * kPhones))
            break;
    }
}

BENCHMARK(BM_AddToPlaylist)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    OBLSingletons::destroyAll();
    g_fixture.reset();
    return status;
}
