// The playlist collection's archive beside bare libplist on the same
// dictionary (200 playlists of 2,000 songs), in the same run: writing (ours:
// the collection's texts into a property list, XML, a temporary file synced
// and renamed; bare: the same texts into a property list, XML, one plain
// write) and reading (ours: the file into the collection; bare: the file
// parsed and every text copied out). Counters: ours_per_s, bare_per_s and
// ratio = ours / bare (goal >= 0.5).
//
// Then removing 1,000 and 10,000 songs from every playlist of that
// collection: ns_per_id must not grow with the number of IDs.
#include "BenchMain.h"
#include "PCPlaylistCollection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kPlaylists = 200;
constexpr int kSongs = 2'000;
constexpr int kLibrary = 20'000;

QString songID(int n)
{
    return QStringLiteral("5DF05449-EED7-40D0-803D-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// Each playlist draws its songs from a library of 20,000, so a song sits in
// about 20 playlists.
PCPlaylistCollection::Collection makeCollection()
{
    PCPlaylistCollection::Collection collection;
    for (int p = 0; p < kPlaylists; ++p) {
        QStringList& songs = collection[QStringLiteral("A476BDB3-AC30-4F56-B2AB-%1").arg(p, 12, 10, QLatin1Char('0'))];
        songs.reserve(kSongs);
        for (int i = 0; i < kSongs; ++i)
            songs.append(songID((p * 137 + i * 7) % kLibrary));
    }
    return collection;
}

// The same dictionary as plain byte strings, for the bare side.
std::vector<std::pair<std::string, std::vector<std::string>>> plainCopy(const PCPlaylistCollection::Collection& collection)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> plain;
    for (auto it = collection.cbegin(); it != collection.cend(); ++it) {
        std::vector<std::string> songs;
        for (const QString& id : *it)
            songs.push_back(id.toStdString());
        plain.emplace_back(it.key().toStdString(), std::move(songs));
    }
    return plain;
}

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void setRatio(benchmark::State& state, double ours, double bare)
{
    state.counters["ours_per_s"] = ours;
    state.counters["bare_per_s"] = bare;
    state.counters["ratio"] = ours / bare;
}

bool bareWrite(const std::vector<std::pair<std::string, std::vector<std::string>>>& plain, const std::string& path)
{
    plist_t root = plist_new_dict();
    for (const auto& [key, songs] : plain) {
        plist_t array = plist_new_array();
        for (const std::string& id : songs)
            plist_array_append_item(array, plist_new_string(id.c_str()));
        plist_dict_set_item(root, key.c_str(), array);
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    plist_free(root);
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && std::fwrite(xml, 1, length, file) == length;
    if (file)
        std::fclose(file);
    plist_to_xml_free(xml);
    return written;
}

size_t bareRead(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::string bytes;
    char buffer[1 << 16];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    plist_t root = nullptr;
    plist_from_xml(bytes.data(), uint32_t(bytes.size()), &root);
    std::vector<std::pair<std::string, std::vector<std::string>>> plain;
    plist_dict_iter entries = nullptr;
    plist_dict_new_iter(root, &entries);
    size_t songs = 0;
    for (;;) {
        char* key = nullptr;
        plist_t array = nullptr;
        plist_dict_next_item(root, entries, &key, &array);
        if (!key)
            break;
        auto& entry = plain.emplace_back(key, std::vector<std::string>{});
        free(key);
        const uint32_t count = plist_array_get_size(array);
        plist_array_iter items = nullptr;
        plist_array_new_iter(array, &items);
        for (uint32_t i = 0; i < count; ++i) {
            plist_t item = nullptr;
            plist_array_next_item(array, items, &item);
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(item, &length);
            entry.second.emplace_back(text, length);
        }
        free(items);
        songs += count;
    }
    free(entries);
    plist_free(root);
    return songs;
}

// mode 0 writes, mode 1 reads.
void BM_PlaylistArchive(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const PCPlaylistCollection::Collection collection = makeCollection();
    const auto plain = plainCopy(collection);
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral(".playlistTable.xml"));
    const std::string bare = dir.filePath(QStringLiteral("bare.xml")).toStdString();
    PCPlaylistCollection::writeArchive(collection, ours);
    bareWrite(plain, bare);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (mode == 0) {
            if (!PCPlaylistCollection::writeArchive(collection, ours))
                state.SkipWithError("the archive was not written");
        } else {
            const auto read = PCPlaylistCollection::readArchive(ours);
            if (!read || read->size() != kPlaylists)
                state.SkipWithError("the archive did not read");
        }
        const double oursTime = seconds(std::chrono::steady_clock::now() - start);
        start = std::chrono::steady_clock::now();
        if (mode == 0)
            bareWrite(plain, bare);
        else if (bareRead(bare) != size_t(kPlaylists) * kSongs)
            state.SkipWithError("the bare side did not read");
        const double bareTime = seconds(std::chrono::steady_clock::now() - start);
        setRatio(state, 1 / oursTime, 1 / bareTime);
    }
}
BENCHMARK(BM_PlaylistArchive)->Arg(0)->Arg(1)->ArgNames({"write0_read1"})->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_RemoveSongsFromCollection(benchmark::State& state)
{
    const int count = int(state.range(0));
    const PCPlaylistCollection::Collection full = makeCollection();
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(songID(i * (kLibrary / count)));
    PCPlaylistCollection collection;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto it = full.cbegin(); it != full.cend(); ++it)
            collection.updateMusicArrayWithPlaylistCollection(it.key(), *it);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        collection.removeMusicsFromPlaylistCollection(ids);
        total += seconds(std::chrono::steady_clock::now() - start);
    }
    collection.close();
    state.counters["ns_per_id"] = total * 1e9 / (double(state.iterations()) * count);
}
BENCHMARK(BM_RemoveSongsFromCollection)->Arg(1'000)->Arg(10'000)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    return status;
}
