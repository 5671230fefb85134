// Listing 10,000 call-log records and 10,000 text messages through
// tervane-host, each beside the same rows read straight from the provider's
// SQLite database in this process with bare sqlite3 calls, every column of
// every row as text (records/s, "ratio" = service / bare SQLite), and beside
// the same rows through this process's own content resolver
// ("resolver_ratio" = service / resolver: what the provider layer costs is
// inside both of those sides, so it never shows there),
// and the host's peak memory (VmHWM) after the large listing beside its peak
// after listing 100 rows of the same table ("memory_ratio" = large / small):
// a listing that streams keeps that ratio near 1.
//
// ORBILO_BENCH_MESSAGING_ROWS (default 10000) sets the size.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "HostProcess.h"
#include "TestSupport.h"

#include <zuza/base/Log.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>
#include <zuza/system/PhoneRoot.h>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using tervane_bench::sizeFrom;
using tervane_bench::countOf;
using tervane_bench::seconds;
using tervane_bench::peakKilobytes;
using tervane_bench::Clock;
constexpr long kSmallRows = 100;

size_t listThroughHost(const std::string& socket, const std::string& target, const std::string& item)
{
    tervane_test::RawClient client(socket);
    client.send("GET " + target + " HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
    const auto reply = client.readReply();
    return reply && reply->status == 200 ? countOf(reply->body, item) : 0;
}

size_t listDirect(const zuza::net::Uri& uri)
{
    zuza::core::ContentResolver resolver;
    const std::unique_ptr<zuza::storage::Cursor> cursor(resolver.queryN(uri, nullptr, nullptr, nullptr, nullptr));
    size_t rows = 0;
    for (bool row = cursor && cursor->moveToFirst(); row; row = cursor->moveToNext()) {
        for (int column = 0; column < cursor->getColumnCount(); ++column)
            benchmark::DoNotOptimize(cursor->getString(column));
        ++rows;
    }
    return rows;
}

// Every column of every row of `table`, read as text straight from the
// provider's database file.
size_t listBare(const std::string& database, const char* table)
{
    sqlite3* db = nullptr;
    size_t rows = 0;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const std::string sql = std::string("SELECT * FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            const int columns = sqlite3_column_count(statement);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int column = 0; column < columns; ++column)
                    benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
                ++rows;
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

struct Table {
    const char* uri;
    const char* database;  // below the phone root
    const char* table;
    const char* target;
    const char* item;  // what one listed record starts with
    zuza::content::ContentValues (*row)(long index);
};

zuza::content::ContentValues callRow(long index)
{
    zuza::content::ContentValues values;
    values.addValue("number", zuza::base::String("+4179555" + std::to_string(100000 + index)));
    values.addValue("name", zuza::base::String("Caller " + std::to_string(index)));
    values.addValue("date", int64_t{1400000000000} + index);
    values.addValue("duration", int64_t{60});
    values.addValue("type", 1 + int(index % 3));
    values.addValue("phone_type", 0);
    return values;
}

zuza::content::ContentValues messageRow(long index)
{
    zuza::content::ContentValues values;
    values.addValue("thread_id", int64_t{1} + index % 50);
    values.addValue("address", zuza::base::String("+4179555" + std::to_string(100000 + index % 50)));
    values.addValue("body", zuza::base::String("Message number " + std::to_string(index)
                                               + ": see you at the station at eight, bring the tickets."));
    values.addValue("date", int64_t{1400000000000} + index);
    values.addValue("date_sent", int64_t{1400000000000} + index);
    values.addValue("type", 1 + int(index % 2));
    values.addValue("read", 1);
    values.addValue("seen", 1);
    values.addValue("service_center", zuza::base::String("+41794999000"));
    return values;
}

bool fill(const zuza::net::Uri& uri, const Table& table, long from, long to)
{
    std::vector<zuza::content::ContentValues> rows;
    for (long i = from; i < to; ++i)
        rows.push_back(table.row(i));
    zuza::core::ContentResolver resolver;
    return resolver.bulkInsert(uri, rows) == int(rows.size());
}

void listTable(benchmark::State& state, const Table& table)
{
    zuza::base::setLogSink([](const std::string&, int, const std::string&) {}, zuza::base::kDefaultLogLevel);
    const long rows = sizeFrom("ORBILO_BENCH_MESSAGING_ROWS", 10000);
    tervane_test::HostProcess host;
    std::string error;
    if (!host.start() || !zuza::system::PhoneRoot::open(host.phoneRoot(), error)) {
        state.SkipWithError("the host did not start");
        return;
    }
    const zuza::net::Uri uri = zuza::net::Uri::parse(table.uri);
    // The baseline peak: the host after listing a small table.
    if (!fill(uri, table, 0, kSmallRows)
        || listThroughHost(host.socketName(), table.target, table.item) != size_t(kSmallRows)) {
        state.SkipWithError("the small table could not be listed");
        return;
    }
    const long smallPeak = peakKilobytes(host.pid());
    if (!fill(uri, table, kSmallRows, rows)) {
        state.SkipWithError("the table could not be filled");
        return;
    }
    const std::string database = host.phoneRoot() + table.database;
    double serviceSeconds = 0, directSeconds = 0, resolverSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const size_t served = listThroughHost(host.socketName(), table.target, table.item);
        serviceSeconds += seconds(start);
        start = Clock::now();
        const size_t direct = listBare(database, table.table);
        directSeconds += seconds(start);
        start = Clock::now();
        const size_t resolved = listDirect(uri);
        resolverSeconds += seconds(start);
        if (!orbilo_bench::sameWork(state, "records, the service against bare SQLite", served, direct, size_t(rows))
            || !orbilo_bench::sameWork(state, "records, the service against the resolver", served, resolved,
                                       size_t(rows)))
            break;
        state.SetIterationTime(serviceSeconds);
    }
    const long largePeak = peakKilobytes(host.pid());
    const double records = double(rows) * double(state.iterations());
    if (serviceSeconds > 0 && directSeconds > 0 && resolverSeconds > 0) {
        state.counters["service_records_per_s"] = records / serviceSeconds;
        state.counters["direct_records_per_s"] = records / directSeconds;
        state.counters["resolver_records_per_s"] = records / resolverSeconds;
        state.counters["ratio"] = directSeconds / serviceSeconds;
        state.counters["resolver_ratio"] = resolverSeconds / serviceSeconds;
    }
    state.counters["host_peak_kb"] = double(largePeak);
    state.counters["host_peak_kb_100_rows"] = double(smallPeak);
    if (smallPeak > 0)
        state.counters["memory_ratio"] = double(largePeak) / double(smallPeak);
    zuza::system::PhoneRoot::close();
    zuza::base::setLogSink({});
}

void BM_ListCallLog(benchmark::State& state)
{
    listTable(state, {"content://call_log/calls", "/data/databases/call_log/calllog.db", "calls",
                      "/CalllogService/getAllCalls", "<CallLogRecord>", &callRow});
}

void BM_ListMessages(benchmark::State& state)
{
    listTable(state, {"content://sms", "/data/databases/sms/mmssms.db", "sms", "/MessageService/getAllSMSMessages",
                      "<item xsi:type=\"SMSMessage\">", &messageRow});
}

BENCHMARK(BM_ListCallLog)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListMessages)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

ORBILO_BENCHMARK_MAIN();
