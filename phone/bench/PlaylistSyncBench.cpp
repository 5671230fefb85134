// "UpdateM3UForSyncing" of the media service over a media store of many
// playlists, in this process on a phone root of its own with two volumes:
// a first pass, which writes every playlist file, and a pass with nothing
// changed. The baseline, timed in the same iteration, is a plain write of
// the same bytes: the pass's playlist files once per volume. "ratio" is
// baseline / pass time.
//
// ORBILO_BENCH_PLAYLISTS (default 200) and ORBILO_BENCH_PLAYLIST_ITEMS
// (default 500) set the sizes.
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

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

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

    // The baseline: the same bytes written once per volume.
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

void report(benchmark::State& state, long playlists, double passSeconds, double plainSeconds)
{
    const double written = double(playlists) * double(state.iterations());
    if (passSeconds > 0 && plainSeconds > 0) {
        state.counters["playlists_per_s"] = written / passSeconds;
        state.counters["plain_write_playlists_per_s"] = written / plainSeconds;
        state.counters["ratio"] = plainSeconds / passSeconds;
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
        double passSeconds = 0, plainSeconds = 0;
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
            passSeconds += pass;
            plainSeconds += phone.plainWrite(files);
            state.SetIterationTime(pass);
        }
        report(state, playlists, passSeconds, plainSeconds);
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

BENCHMARK_MAIN();
