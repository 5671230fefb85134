// Listing a folder of many files and paging a large media query through
// tervane-host, each beside the same work done directly in this process on
// the same phone root (the baseline); "ratio" is service / direct rate.
//
// ORBILO_BENCH_LIST_FILES (default 100000) and ORBILO_BENCH_MEDIA_ROWS
// (default 50000) set the sizes; pages hold 1000 rows.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "HostProcess.h"
#include "TestSupport.h"

#include <zuza/base/Log.h>
#include <zuza/content/ContentResolver.h>
#include <zuza/content/ContentValues.h>
#include <zuza/content/Cursor.h>
#include <zuza/content/FileStore.h>
#include <zuza/core/Context.h>
#include <zuza/system/PhoneRoot.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

using tervane_bench::sizeFrom;
using tervane_bench::countOf;
using tervane_bench::seconds;
using tervane_bench::Clock;
constexpr int kPageRows = 1000;
const std::string kNamespace = "urn:pavex:ruv:webservices";

std::optional<tervane_test::HttpReply> exchange(const std::string& socket, const std::string& method,
                                                const std::string& target, const std::string& body = "")
{
    tervane_test::RawClient client(socket);
    client.send(method + " " + target + " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"
                + body);
    return client.readReply();
}

void BM_ListFolder(benchmark::State& state)
{
    const long files = sizeFrom("ORBILO_BENCH_LIST_FILES", 100000);
    tervane_test::HostProcess host;
    if (!host.start()) {
        state.SkipWithError("the host did not start");
        return;
    }
    const std::string folder = host.phoneRoot() + "/storage/emulated/0/many";
    std::filesystem::create_directories(folder);
    for (long i = 0; i < files; ++i) {
        const int fd = ::open((folder + "/file-" + std::to_string(i) + ".txt").c_str(), O_CREAT | O_WRONLY, 0644);
        ::close(fd);
    }
    double serviceSeconds = 0, directSeconds = 0;
    size_t listed = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const auto reply = exchange(host.socketName(), "GET", "/FileService/listDirectory?path=/sdcard/many");
        serviceSeconds += seconds(start);
        listed = reply ? countOf(reply->body, "<file ") : 0;
        start = Clock::now();
        size_t direct = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            direct += entry.is_directory() ? 0 : 1;
        directSeconds += seconds(start);
        if (listed != size_t(files) || direct != size_t(files)) {
            state.SkipWithError("the listing is incomplete");
            break;
        }
        state.SetIterationTime(serviceSeconds);
    }
    const double entries = double(files) * double(state.iterations());
    if (serviceSeconds > 0 && directSeconds > 0) {
        state.counters["service_entries_per_s"] = entries / serviceSeconds;
        state.counters["direct_entries_per_s"] = entries / directSeconds;
        state.counters["ratio"] = directSeconds / serviceSeconds;
    }
}

void BM_PageMediaQuery(benchmark::State& state)
{
    zuza::base::setLogSink([](const std::string&, int, const std::string&) {});
    const long rows = sizeFrom("ORBILO_BENCH_MEDIA_ROWS", 50000);
    tervane_test::HostProcess host;
    std::string error;
    if (!host.start() || !zuza::system::PhoneRoot::open(host.phoneRoot(), error)) {
        state.SkipWithError("the host did not start");
        return;
    }
    const zuza::net::Uri files = zuza::content::FileStore::FILE_URI(1);
    {
        zuza::core::ContentResolver resolver;
        std::vector<zuza::content::ContentValues> values(static_cast<size_t>(rows));
        for (long i = 0; i < rows; ++i) {
            values[size_t(i)].addValue("_data", zuza::base::String("/sdcard/Music/song-" + std::to_string(i) + ".mp3"));
            values[size_t(i)].addValue("title", zuza::base::String("Song " + std::to_string(i)));
            values[size_t(i)].addValue("mime_type", zuza::base::String("audio/mpeg"));
            values[size_t(i)].addValue("media_type", 2);
            values[size_t(i)].addValue("_size", int64_t{4000000});
        }
        if (resolver.bulkInsert(files, values) != rows) {
            state.SkipWithError("the media store could not be filled");
            return;
        }
    }
    double serviceSeconds = 0, directSeconds = 0;
    for (auto _ : state) {
        size_t served = 0;
        auto start = Clock::now();
        for (long offset = 0; offset < rows; offset += kPageRows) {
            const std::string query = "<MSQueryParameters xmlns=\"" + kNamespace
                                      + "\"><selection>media_type = ?</selection><selectionArgs><MSQueryStringType>"
                                        "<stringValue>2</stringValue></MSQueryStringType></selectionArgs><limit>"
                                      + std::to_string(kPageRows) + "</limit><offset>" + std::to_string(offset)
                                      + "</offset></MSQueryParameters>";
            const auto reply = exchange(host.socketName(), "POST", "/MediaService/queryMediaFiles", query);
            served += reply ? countOf(reply->body, "<item ") : 0;
        }
        serviceSeconds += seconds(start);
        size_t direct = 0;
        start = Clock::now();
        const zuza::core::Context context;
        const zuza::content::FileStore store(context);
        const zuza::base::String selection("media_type = ?");
        zuza::base::StringArray arguments(1);
        arguments.replaceAt(0, zuza::base::String("2"));
        for (long offset = 0; offset < rows; offset += kPageRows) {
            const zuza::base::String order("_id LIMIT " + std::to_string(kPageRows) + " OFFSET " + std::to_string(offset));
            const std::unique_ptr<zuza::storage::Cursor> cursor(store.getN(files, nullptr, &selection, &arguments, &order));
            for (bool row = cursor && cursor->moveToFirst(); row; row = cursor->moveToNext()) {
                for (int column = 0; column < cursor->getColumnCount(); ++column)
                    benchmark::DoNotOptimize(cursor->getString(column));
                ++direct;
            }
        }
        directSeconds += seconds(start);
        if (served != size_t(rows) || direct != size_t(rows)) {
            state.SkipWithError("the pages are incomplete");
            break;
        }
        state.SetIterationTime(serviceSeconds);
    }
    const double entries = double(rows) * double(state.iterations());
    if (serviceSeconds > 0 && directSeconds > 0) {
        state.counters["service_rows_per_s"] = entries / serviceSeconds;
        state.counters["direct_rows_per_s"] = entries / directSeconds;
        state.counters["ratio"] = directSeconds / serviceSeconds;
    }
    zuza::system::PhoneRoot::close();
    zuza::base::setLogSink({});
}

BENCHMARK(BM_ListFolder)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageMediaQuery)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

ORBILO_BENCHMARK_MAIN();
