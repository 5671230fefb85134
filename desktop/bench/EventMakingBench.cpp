// Event making over 10,000 and 50,000 generated library records (a fifth
// located, bursts of five, three years): a full run (automatic and timeline
// events) beside inserting the same event rows and item links with the same
// statements in one transaction into a fresh store, in the same run; and the
// next run with nothing new beside the first. The fresh store is made by the
// store itself, so its tables, indexes and triggers are those the run writes
// (checked: a baseline on another schema is no baseline). Counters: run_ms,
// bare_ms, ratio = run / bare (goal <= 3), again_ratio = second run / first
// (goal <= 0.2).
#include "BenchMain.h"
#include "EventLibraryGenerator.h"
#include "OBLEventDBManager.h"
#include "OBLEventMaker.h"
#include "OBLSingleton.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>

namespace {

double seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Rows
{
    QList<QVariantList> events;
    QList<QVariantList> links;
};

Rows readRows(const QString& path)
{
    Rows rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    auto collect = [&](const char* sql, QList<QVariantList>& into) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    row.append(qint64(sqlite3_column_int64(statement, c)));
                    break;
                case SQLITE_FLOAT:
                    row.append(sqlite3_column_double(statement, c));
                    break;
                case SQLITE_NULL:
                    row.append(QVariant());
                    break;
                default:
                    row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c))));
                }
            }
            into.append(row);
        }
        sqlite3_finalize(statement);
    };
    collect("SELECT id, type, status, name, itemCount, portraitUUID, date, accessTime, lat, lng, latMin, latMax, "
            "lngMin, lngMax FROM tEvents",
            rows.events);
    collect("SELECT eventUUID, itemUUID, itemType FROM tEventAndItem", rows.links);
    sqlite3_close(db);
    return rows;
}

// The file's tables, indexes and triggers as their statements.
QStringList schemaOf(const QString& path)
{
    QStringList schema;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_master ORDER BY 1", -1,
                       &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        schema.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return schema;
}

void bind(sqlite3_stmt* statement, const QVariantList& row, QList<QByteArray>& keep)
{
    for (int c = 0; c < row.size(); ++c) {
        const QVariant& value = row[c];
        if (value.isNull()) {
            sqlite3_bind_null(statement, c + 1);
        } else if (value.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(statement, c + 1, value.toLongLong());
        } else if (value.typeId() == QMetaType::Double) {
            sqlite3_bind_double(statement, c + 1, value.toDouble());
        } else {
            keep.append(value.toString().toUtf8());
            sqlite3_bind_text(statement, c + 1, keep.last().constData(), int(keep.last().size()), SQLITE_STATIC);
        }
    }
}

// The same rows into a fresh store made by the store itself (same schema),
// with the store's insert statements, in one transaction; its schema in
// `schema`.
double bareInserts(const Rows& rows, const QString& folder, QStringList* schema)
{
    const QString path = folder + QStringLiteral("/bare.db");
    { OBLEventDBManager fresh(path); }
    *schema = schemaOf(path);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    const double taken = seconds([&] {
        sqlite3_exec(db, "BEGIN EXCLUSIVE TRANSACTION", nullptr, nullptr, nullptr);
        sqlite3_stmt* event = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO tEvents (id, type, status, name, itemCount, portraitUUID, date, accessTime, "
                           "lat, lng, latMin, latMax, lngMin, lngMax) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &event, nullptr);
        sqlite3_stmt* link = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO tEventAndItem (eventUUID, itemUUID, itemType) VALUES (?,?,?)", -1, &link,
                           nullptr);
        for (const QVariantList& row : rows.events) {
            QList<QByteArray> keep;
            bind(event, row, keep);
            sqlite3_step(event);
            sqlite3_reset(event);
        }
        for (const QVariantList& row : rows.links) {
            QList<QByteArray> keep;
            bind(link, row, keep);
            sqlite3_step(link);
            sqlite3_reset(link);
        }
        sqlite3_finalize(event);
        sqlite3_finalize(link);
        sqlite3_exec(db, "COMMIT TRANSACTION", nullptr, nullptr, nullptr);
    });
    sqlite3_close(db);
    return taken;
}

void BM_EventMaking(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, home.path().toUtf8());
        qputenv("TZ", "UTC");
        QDir().mkpath(home.path() + QStringLiteral("/Pictures"));
        const EventLibraryGenerator generator(home.path() + QStringLiteral("/Pictures"));
        EventLibraryGenerator::add(
            generator.library(count, EventLibraryGenerator::utc(2026, 6, 1, 12, 0)));
        const auto maker = OBLEventMaker::sharedOBLEventMaker();
        // The application opens the store at launch, before any run; the
        // bare inserts' store is opened outside the timing as well.
        OBLEventDBManager::sharedOBLEventDBManager();
        state.ResumeTiming();

        const double first = seconds([&] { maker->startMakeEvents(12, true); });
        const double again = seconds([&] { maker->startMakeEvents(12, true); });

        state.PauseTiming();
        const QString runPath = OBLEventDBManager::sharedOBLEventDBManager()->databasePath();
        const Rows rows = readRows(runPath);
        QStringList bareSchema;
        const double bare = bareInserts(rows, home.path(), &bareSchema);
        if (bareSchema != schemaOf(runPath))
            state.SkipWithError("the baseline's store has another schema than the run's");
        state.counters["run_ms"] = first * 1000;
        state.counters["bare_ms"] = bare * 1000;
        state.counters["ratio"] = first / bare;
        state.counters["again_ratio"] = again / first;
        state.counters["events"] = double(rows.events.size());
        state.counters["links"] = double(rows.links.size());
        OBLSingletons::destroyAll();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_EventMaking)->Arg(10'000)->Arg(50'000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    OBLSingletons::destroyAll();
    return status;
}
