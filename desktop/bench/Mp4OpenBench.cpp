// mp4file::open of a synthetic song of 500,000 AAC samples (its "moov" holds
// a size table of 2 MB and a chunk table of 22,728 offsets) beside, in the
// same run, a bare read of the same "moov" bytes from the file.
// Counters: open_MB/s, read_MB/s, ratio = read time / open time (goal: 0.3 or more).
#include "BenchMain.h"
#include "lib4pm_callback_impl.h"
#include "mp4file.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint32_t sampleCount = 500000;
constexpr uint32_t samplesPerChunk = 22;

using bytes = std::vector<uint8_t>;

void put32(bytes& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}

bytes box(const char* type, const bytes& payload)
{
    bytes out;
    put32(out, uint32_t(payload.size() + 8));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

bytes join(std::initializer_list<bytes> parts)
{
    bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

bytes words(std::initializer_list<uint32_t> values)
{
    bytes out;
    for (uint32_t v : values)
        put32(out, v);
    return out;
}

// A faststart file: ftyp, moov, then an mdat the offsets point into (left
// sparse: open never reads it).
struct SyntheticSong {
    std::filesystem::path folder;
    std::string path;
    uint64_t moovStart = 0;
    uint64_t moovSize = 0;

    SyntheticSong()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/mp4bench-XXXXXX";
        folder = mkdtemp(pattern.data()) ? pattern : "";
        path = (folder / "song.m4a").string();

        bytes sizes = words({0, 0, sampleCount});
        for (uint32_t i = 0; i < sampleCount; ++i)
            put32(sizes, 300 + (i * 7919) % 400);
        const uint32_t chunks = (sampleCount + samplesPerChunk - 1) / samplesPerChunk;
        bytes offsets = words({0, chunks});
        uint64_t offset = 1 << 22;
        for (uint32_t c = 0; c < chunks; ++c, offset += samplesPerChunk * 500)
            put32(offsets, uint32_t(offset));
        bytes entry(6, 0);
        entry.insert(entry.end(), {0, 1});
        entry.resize(16, 0);
        entry.insert(entry.end(), {0, 2, 0, 16, 0, 0, 0, 0, 0xAC, 0x44, 0, 0});
        bytes esds = words({0});
        esds.insert(esds.end(), {3, 25, 0, 1, 0, 4, 17, 0x40, 0x15, 0, 0, 0});
        esds = join({esds, words({128000, 128000}), bytes{5, 2, 0x12, 0x10, 6, 1, 2}});
        const bytes stbl = box("stbl", join({box("stsd", join({words({0, 1}), box("mp4a", join({entry, box("esds", esds)}))})),
                                              box("stts", words({0, 1, sampleCount, 1024})),
                                              box("ctts", words({0, 1, sampleCount, 2112})),
                                              box("stsc", words({0, 1, 1, samplesPerChunk, 1})),
                                              box("stsz", sizes), box("stco", offsets)}));
        bytes tkhd = words({0, 0, 0, 1});
        tkhd.resize(84, 0);
        const bytes trak = box("trak", join({box("tkhd", tkhd),
                                             box("mdia", join({box("mdhd", words({0, 0, 0, 44100, sampleCount * 1024u, 0})),
                                                               box("minf", stbl)}))}));
        bytes mvhd = words({0, 0, 0, 1000, 11609977});
        mvhd.resize(100, 0);
        const bytes ftyp = box("ftyp", bytes{'M', '4', 'A', ' ', 0, 0, 0, 0, 'M', '4', 'A', ' '});
        const bytes moov = box("moov", join({box("mvhd", mvhd), trak}));
        moovStart = ftyp.size();
        moovSize = moov.size();
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return;
        std::fwrite(ftyp.data(), 1, ftyp.size(), f);
        std::fwrite(moov.data(), 1, moov.size(), f);
        const bytes mdatHeader = words({1, 0x6D646174, 0, 16}); // an empty mdat with a 64-bit size
        std::fwrite(mdatHeader.data(), 1, mdatHeader.size(), f);
        std::fclose(f);
    }
    ~SyntheticSong()
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
};

SyntheticSong& song()
{
    static SyntheticSong s;
    return s;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OpenSong(benchmark::State& state)
{
    SyntheticSong& s = song();
    double openTotal = 0, readTotal = 0;
    uint64_t lastOffset = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            file source;
            source.open_bytes(s.path, false);
            lib4pm_callback_impl reader(source);
            lib4pm::mp4file mp4;
            mp4.open(reader, false, 0x11);
            lastOffset = mp4.get_sample_offset(0, sampleCount - 1);
        }
        const double openSeconds = secondsSince(start);

        start = std::chrono::steady_clock::now();
        {
            std::vector<uint8_t> moov(s.moovSize);
            FILE* f = std::fopen(s.path.c_str(), "rb");
            std::fseek(f, long(s.moovStart), SEEK_SET);
            benchmark::DoNotOptimize(std::fread(moov.data(), 1, moov.size(), f));
            std::fclose(f);
            benchmark::DoNotOptimize(moov.data());
        }
        const double readSeconds = secondsSince(start);
        state.SetIterationTime(openSeconds);
        openTotal += openSeconds;
        readTotal += readSeconds;
    }
    const double megabytes = double(s.moovSize) * double(state.iterations()) / 1e6;
    state.counters["open_MB/s"] = megabytes / openTotal;
    state.counters["read_MB/s"] = megabytes / readTotal;
    state.counters["ratio"] = readTotal / openTotal;
    // The last sample's offset proves the tables were all read.
    if (lastOffset != (1u << 22) + uint64_t(sampleCount / samplesPerChunk) * samplesPerChunk * 500 +
                          [] {
                              uint64_t sum = 0;
                              for (uint32_t i = sampleCount / samplesPerChunk * samplesPerChunk; i < sampleCount - 1; ++i)
                                  sum += 300 + (i * 7919) % 400;
                              return sum;
                          }())
        state.SkipWithError("the last sample's offset is wrong");
}

BENCHMARK(BM_OpenSong)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace

ORBILO_BENCHMARK_MAIN();
