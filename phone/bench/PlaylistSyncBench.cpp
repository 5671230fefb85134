// "UpdateM3UForSyncing" of the media service over a media store of many
// playlists, in this process on a phone root of its own with two volumes:
// a first pass, which writes every playlist file, and a pass with nothing
// changed. Two baselines are timed in the same iteration:
//   - the same job done bare ("ratio" = bare / pass time): the rows the
//     pass must read, straight from the media store's SQLite file with the
//     same queries (each playlist's members with every column, as the
//     store is read, in play order; the audio rows of each distinct set of
//     songs), then the pass's playlist files written once per volume;
//   - a plain write of those files alone ("plain_write_ratio"), which leaves
//     out the reading every pass has to do.
//
// ORBILO_BENCH_PLAYLISTS (default 200) and ORBILO_BENCH_PLAYLIST_ITEMS
// (default 500) set the sizes.
#include "BenchMain.h"
#include "BenchSupport.h"
#include "FakeChannels.h"
#include "PlayList.h"
#include "PlaylistAccessorMediaStore.h"
#include "services/MediaService.h"

#include <zuza/base/Log.h>
#include <zuza/core/Context.h>
#include <zuza/storage/StorageManager.h>
#include <zuza/system/PhoneRoot.h>

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

using tervane_bench::sizeFrom;
using tervane_bench::seconds;
using tervane_bench::Clock;
namespace fs = std::filesystem;

bool isPlaylistFile(const fs::path& path)
{
    const std::string extension = path.extension().string();
    return extension == ".u3n" || extension == ".u3nd";
}

// A phone root with the media store filled, and the media service on it.
class Phone {
public:
    Phone(long playlists, long items)
    {
        std::string pattern = (fs::temp_directory_path() / "tervane-playlist-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        std::string error;
        opened = zuza::system::PhoneRoot::open(folder, error);
        if (!opened)
            return;
        zuza::storage::StorageManager::writeVolumesFile(
            "/storage/emulated/0 mounted primary internal Phone\n/storage/sdcard1 mounted secondary removable SD\n");
        fs::create_directories(folder + "/storage/emulated/0/Music");
        std::vector<com_pavex_ruv::PlayList> lists;
        for (long i = 0; i < playlists; ++i) {
            lists.emplace_back(-1, "List " + std::to_string(i), 0, true, "", false);
            for (long j = 0; j < items; ++j)
                lists.back().addItem(-1, "/storage/emulated/0/Music/song-" + std::to_string((i + j) % items) + ".mp3");
        }
        for (long j = 0; j < items; ++j)
            std::ofstream(folder + "/storage/emulated/0/Music/song-" + std::to_string(j) + ".mp3") << "ID3";
        com_pavex_ruv::PlaylistAccessorMediaStore store(context);
        store.writePlayLists(lists);
        service = std::make_unique<com_pavex_ruv::MediaService>(boost::make_shared<zuza::core::Context>());
    }
    ~Phone()
    {
        service.reset();
        zuza::system::PhoneRoot::close();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    int update(const std::string& identifier)
    {
        tervane_test::FakeRequest request(
            "GET", "/MediaService/UpdateM3UForSyncing?uuidOfUpdatingM3UForSyncing=" + identifier);
        tervane_test::FakeResponse response;
        service->onServiceRequest("UpdateM3UForSyncing", request, response);
        return response.status();
    }

    fs::path playlistFolder(const char* volume) const { return fs::path(folder) / volume / "_pavex_sync/__playlists"; }

    void removePlaylistFiles()
    {
        for (const char* volume : {"storage/emulated/0", "storage/sdcard1"}) {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(playlistFolder(volume), error)) {
                if (isPlaylistFile(entry.path()))
                    fs::remove(entry.path());
            }
        }
    }

    // Name -> bytes of the primary volume's playlist files.
    std::map<std::string, std::string> primaryFiles() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(playlistFolder("storage/emulated/0"))) {
            if (!isPlaylistFile(entry.path()))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            files[entry.path().filename().string()] = bytes.str();
        }
        return files;
    }

    // The media store's database: the one file of its folder that holds
    // the playlist members.
    std::string mediaDatabase() const
    {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fs::path(folder) / "data/databases/media", error)) {
            if (entry.path().extension() != ".db")
                continue;
            sqlite3* db = nullptr;
            bool holds = false;
            if (sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
                sqlite3_stmt* probe = nullptr;
                if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'audio_playlists_members'", -1,
                                       &probe, nullptr) == SQLITE_OK)
                    holds = sqlite3_step(probe) == SQLITE_ROW;
                sqlite3_finalize(probe);
            }
            sqlite3_close(db);
            if (holds)
                return entry.path().string();
        }
        return std::string();
    }

    // The bare job: the rows every pass reads, with one connection and
    // statements prepared once, then the same bytes written once per
    // volume. A negative time when the store cannot be read.
    double bareJob(const std::map<std::string, std::string>& files) const
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(mediaDatabase().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return -1;
        }
        const auto start = Clock::now();
        sqlite3_stmt* lists = nullptr;
        sqlite3_stmt* members = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM audio_playlists", -1, &lists, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM audio_playlists_members WHERE playlist_id = ? ORDER BY play_order", -1,
                           &members, nullptr);
        int audioColumn = -1;
        for (int column = 0; members && column < sqlite3_column_count(members); ++column) {
            if (std::string(sqlite3_column_name(members, column)) == "audio_id")
                audioColumn = column;
        }
        std::string lastSelection;
        std::map<long long, std::string> paths;
        size_t items = 0;
        while (lists && members && sqlite3_step(lists) == SQLITE_ROW) {
            sqlite3_bind_int64(members, 1, sqlite3_column_int64(lists, 0));
            std::vector<long long> order;
            std::set<long long> distinct;
            while (sqlite3_step(members) == SQLITE_ROW) {
                order.push_back(sqlite3_column_int64(members, audioColumn));
                distinct.insert(order.back());
            }
            sqlite3_reset(members);
            std::string selection = "_id IN (";
            for (const long long id : distinct)
                selection += (selection.back() == '(' ? "" : ",") + std::to_string(id);
            selection += ")";
            if (selection != lastSelection) {
                paths.clear();
                sqlite3_stmt* audio = nullptr;
                const std::string query = "SELECT * FROM audio WHERE " + selection;
                sqlite3_prepare_v2(db, query.c_str(), -1, &audio, nullptr);
                while (audio && sqlite3_step(audio) == SQLITE_ROW) {
                    const auto* path = reinterpret_cast<const char*>(sqlite3_column_text(audio, 1));
                    paths.emplace(sqlite3_column_int64(audio, 0), path ? path : "");
                }
                sqlite3_finalize(audio);
                lastSelection = std::move(selection);
            }
            for (const long long id : order)
                items += paths.count(id);
        }
        sqlite3_finalize(members);
        sqlite3_finalize(lists);
        sqlite3_close(db);
        benchmark::DoNotOptimize(items);
        return seconds(start) + plainWrite(files);
    }

    // The same bytes written once per volume.
    double plainWrite(const std::map<std::string, std::string>& files) const
    {
        const fs::path targets[] = {fs::path(folder) / "storage/emulated/0/plain",
                                    fs::path(folder) / "storage/sdcard1/plain"};
        for (const fs::path& target : targets) {
            fs::remove_all(target);
            fs::create_directories(target);
        }
        const auto start = Clock::now();
        for (const fs::path& target : targets) {
            for (const auto& [name, bytes] : files)
                std::ofstream(target / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        }
        return seconds(start);
    }

    std::string folder;
    bool opened = false;
    zuza::core::Context context;
    std::unique_ptr<com_pavex_ruv::MediaService> service;
};

void report(benchmark::State& state, long playlists, double passSeconds, double bareSeconds, double plainSeconds)
{
    const double written = double(playlists) * double(state.iterations());
    if (passSeconds > 0 && bareSeconds > 0 && plainSeconds > 0) {
        state.counters["playlists_per_s"] = written / passSeconds;
        state.counters["bare_job_playlists_per_s"] = written / bareSeconds;
        state.counters["plain_write_playlists_per_s"] = written / plainSeconds;
        state.counters["ratio"] = bareSeconds / passSeconds;
        state.counters["plain_write_ratio"] = plainSeconds / passSeconds;
    }
}

void runPasses(benchmark::State& state, bool firstPass)
{
    const long playlists = sizeFrom("ORBILO_BENCH_PLAYLISTS", 200);
    const long items = sizeFrom("ORBILO_BENCH_PLAYLIST_ITEMS", 500);
    zuza::base::setLogSink([](const std::string&, int, const std::string&) {}, zuza::base::kDefaultLogLevel);
    {
        Phone phone(playlists, items);
        if (!phone.opened || phone.update("setup") != 200) {
            state.SkipWithError("the phone could not be set up");
            zuza::base::setLogSink({});
            return;
        }
        double passSeconds = 0, bareSeconds = 0, plainSeconds = 0;
        long round = 0;
        for (auto _ : state) {
            if (firstPass)
                phone.removePlaylistFiles();
            const auto start = Clock::now();
            const int status = phone.update("round-" + std::to_string(++round));
            const double pass = seconds(start);
            const std::map<std::string, std::string> files = phone.primaryFiles();
            if (status != 200 || files.size() != size_t(playlists)) {
                state.SkipWithError("the pass did not write every playlist");
                break;
            }
            const double bare = phone.bareJob(files);
            if (bare < 0) {
                state.SkipWithError("the media store could not be read");
                break;
            }
            passSeconds += pass;
            bareSeconds += bare;
            plainSeconds += phone.plainWrite(files);
            state.SetIterationTime(pass);
        }
        report(state, playlists, passSeconds, bareSeconds, plainSeconds);
    }
    zuza::base::setLogSink({});
}

void BM_UpdateM3UFirstPass(benchmark::State& state)
{
    runPasses(state, true);
}

void BM_UpdateM3UNoChange(benchmark::State& state)
{
    runPasses(state, false);
}

} // namespace

BENCHMARK(BM_UpdateM3UFirstPass)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateM3UNoChange)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

ORBILO_BENCHMARK_MAIN();
