// Eight one-minute stereo 44.1 kHz MP3 songs (lame, 192 kbit/s) converted
// whole to 16-bit WAV files for fingerprinting, beside a bare libmpg123
// decode of the same files into memory in the same run. Counters: ours_s and
// bare_s, the median pass of each, ratio = bare / ours (goal: 0.8 or more).
#include "BenchMain.h"
#include "PCWavConverter.h"

#include <QString>

#include <mpg123.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSongs = 8;

struct Songs {
    std::filesystem::path folder;
    std::vector<std::string> paths;

    Songs()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/wav-convert-bench-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        for (int index = 0; index < kSongs; ++index) {
            const std::string wav = (folder / "tones.wav").string();
            const std::string mp3 = (folder / ("song" + std::to_string(index) + ".mp3")).string();
            const std::string command = "sox -n -r 44100 -c 2 -b 16 \"" + wav + "\" synth 60 sine " +
                                        std::to_string(300 + 40 * index) + " sine " + std::to_string(500 + 30 * index) +
                                        " && lame --quiet -b 192 \"" + wav + "\" \"" + mp3 + "\"";
            if (std::system(command.c_str()) != 0)
                std::abort();
            paths.push_back(mp3);
        }
        std::filesystem::remove(folder / "tones.wav");
    }
    ~Songs()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

Songs& songs()
{
    static Songs instance;
    return instance;
}

double oursOnce()
{
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : songs().paths) {
        const QString wav = QString::fromStdString(path + ".wav");
        if (!PCWavConverter::convertMP3ToWav(QString::fromStdString(path), wav, 0))
            std::abort();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& path : songs().paths)
        std::filesystem::remove(path + ".wav");
    return seconds;
}

double bareOnce()
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<unsigned char> buffer(size_t(64) << 10);
    for (const std::string& path : songs().paths) {
        mpg123_handle* handle = mpg123_new(nullptr, nullptr);
        mpg123_format_none(handle);
        mpg123_format(handle, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_open(handle, path.c_str()) != MPG123_OK)
            std::abort();
        size_t done = 0;
        int code = MPG123_OK;
        while ((code = mpg123_read(handle, buffer.data(), buffer.size(), &done)) == MPG123_OK ||
               code == MPG123_NEW_FORMAT)
            benchmark::DoNotOptimize(buffer.data());
        mpg123_close(handle);
        mpg123_delete(handle);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each pass times both sides back to back, after one untimed pass of each;
// the medians keep a pass that another process slowed from deciding the ratio.
void BM_Mp3ToWavBesideBareDecode(benchmark::State& state)
{
    songs();
    bareOnce();
    oursOnce();
    std::vector<double> ours;
    std::vector<double> bare;
    for (auto _ : state) {
        bare.push_back(bareOnce());
        ours.push_back(oursOnce());
    }
    state.counters["ours_s"] = median(ours);
    state.counters["bare_s"] = median(bare);
    state.counters["ratio"] = median(bare) / median(ours);
}
BENCHMARK(BM_Mp3ToWavBesideBareDecode)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace
ORBILO_BENCHMARK_MAIN();
