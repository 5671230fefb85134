// The Foxlet pass over Firefox bookmarks three folders deep (10 × 10
// folders), against a phone that has none of them yet, at 2,000 bookmarks
// beside the same at 200:
//   per_item_ratio = cost per item at 200 / cost per item at 2,000
// (goal: at least 0.5, that is within 2× per item). Only the pass is timed;
// each run starts from a fresh copy of the database.
#include "BenchMain.h"
#include "BookmarkPhone.h"
#include "PCIO_Sub_FF.h"
#include "Plugin_Sub_FF.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

class BenchFoxlet : public Plugin_Sub_FF
{
public:
    explicit BenchFoxlet(IQXDeivceIO* phone) { initPlugin(phone, nullptr); }
    void runFirstSync(const QString& statePath)
    {
        m_ioPC = f_CreatePCIO();
        m_ioPH = f_CreatePHIO();
        m_Status = statusRunning;
        f_NOID(2, statePath, true);
        m_ioPC.reset();
        m_ioPH.reset();
    }
};

// A places.sqlite of the fresh schema with n bookmarks below "Zelto
// Bookmarks", ten top folders of ten folders each.
bool makeTemplate(const QString& path, int n)
{
    QFile schema(QStringLiteral(FOXLET_PLACES_SCHEMA));
    if (!schema.open(QIODevice::ReadOnly))
        return false;
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    QByteArray sql = schema.readAll();
    sql += "BEGIN;INSERT INTO moz_bookmarks(id, type, parent, position, title) VALUES (1, 2, 0, 0, ''), (2, 2, 1, 0, 'menu'),"
           "(10, 2, 2, 1, 'Zelto Bookmarks');";
    qint64 id = 100;
    const int perFolder = n / 100;
    for (int a = 0; a < 10; ++a) {
        const qint64 top = id++;
        sql += QStringLiteral("INSERT INTO moz_bookmarks(id, type, parent, position, title) VALUES (%1, 2, 10, 0, 'Top %2');").arg(top).arg(a).toUtf8();
        for (int b = 0; b < 10; ++b) {
            const qint64 mid = id++;
            sql += QStringLiteral("INSERT INTO moz_bookmarks(id, type, parent, position, title) VALUES (%1, 2, %2, 0, 'Mid %3');")
                       .arg(mid).arg(top).arg(b).toUtf8();
            for (int c = 0; c < perFolder; ++c) {
                const qint64 row = id++;
                sql += QStringLiteral("INSERT INTO moz_places(id, url) VALUES (%1, 'http://example.org/%2/%3/%4');"
                                      "INSERT INTO moz_bookmarks(id, type, fk, parent, position, title) VALUES (%1, 1, %1, %5, 0, 'Page');")
                           .arg(row).arg(a).arg(b).arg(c).arg(mid).toUtf8();
            }
        }
    }
    sql += "COMMIT;";
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

double passSeconds(const QString& templatePath, const QString& profile, const QString& statePath)
{
    QFile::remove(profile + QStringLiteral("/places.sqlite"));
    QFile::copy(templatePath, profile + QStringLiteral("/places.sqlite"));
    QFile::remove(statePath);
    bookmarks_test::BookmarkPhone phone;
    BenchFoxlet plugin(&phone);
    const auto start = Clock::now();
    plugin.runFirstSync(statePath);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_FoxletPassThreeFoldersDeep(benchmark::State& state)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString firefox = home.path() + QStringLiteral("/.mozilla/firefox");
    const QString profile = firefox + QStringLiteral("/bench.default");
    QDir().mkpath(profile);
    QFile ini(firefox + QStringLiteral("/profiles.ini"));
    if (ini.open(QIODevice::WriteOnly))
        ini.write("[Profile0]\nName=bench\nIsRelative=1\nPath=bench.default\nDefault=1\n");
    ini.close();
    const QString large = home.path() + QStringLiteral("/large.sqlite");
    const QString small = home.path() + QStringLiteral("/small.sqlite");
    if (!makeTemplate(large, 2'000) || !makeTemplate(small, 200)) {
        state.SkipWithError("no template database");
        return;
    }
    const QString statePath = home.path() + QStringLiteral("/state.xml");
    double largeSeconds = 0;
    double smallSeconds = 0;
    for (auto _ : state) {
        largeSeconds += passSeconds(large, profile, statePath);
        smallSeconds += passSeconds(small, profile, statePath);
    }
    state.counters["us_per_item_2000"] = largeSeconds / state.iterations() / 2'000 * 1e6;
    state.counters["us_per_item_200"] = smallSeconds / state.iterations() / 200 * 1e6;
    state.counters["per_item_ratio"] = (smallSeconds / 200) / (largeSeconds / 2'000);
    qputenv("HOME", oldHome);
}
BENCHMARK(BM_FoxletPassThreeFoldersDeep)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

ORBILO_BENCHMARK_MAIN();
