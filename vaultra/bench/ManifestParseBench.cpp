// Parsing a 100,000-record Manifest.mbdb beside a bare sequential read of
// the same file in the same run. Counters: records/s of each and "ratio" =
// bare seconds / parse seconds (the share of the parse that is reading).
#include "ParseMBDB.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using ManifestBenchClock = std::chrono::steady_clock;

void manifestBenchString(QByteArray& out, const QByteArray& text)
{
    out.append(char(text.size() >> 8)).append(char(text.size() & 0xFF)).append(text);
}

QByteArray manifestBenchFile(int records)
{
    QByteArray out("mbdb\x05\x00", 6);
    for (int i = 0; i < records; ++i) {
        manifestBenchString(out, "CameraRollDomain");
        manifestBenchString(out, "Media/DCIM/100APPLE/IMG_" + QByteArray::number(i) + ".JPG");
        for (int empty = 0; empty < 3; ++empty)
            out.append("\xff\xff", 2);
        out.append(QByteArray(2 + 4 * 7 + 8 + 1, '\x01'));
        out.append(char(1));
        manifestBenchString(out, "com.apple.assetsd.UUID");
        manifestBenchString(out, QByteArray::number(i).rightJustified(36, '0'));
    }
    return out;
}

void BM_ManifestParse(benchmark::State& state)
{
    constexpr int records = 100'000;
    QTemporaryDir folder;
    {
        QFile file(folder.filePath(QStringLiteral("Manifest.mbdb")));
        if (!file.open(QIODevice::WriteOnly) || file.write(manifestBenchFile(records)) < 0) {
            state.SkipWithError("cannot write the manifest");
            return;
        }
    }
    double bareSeconds = 0;
    double parseSeconds = 0;
    for (auto _ : state) {
        auto start = ManifestBenchClock::now();
        QFile file(folder.filePath(QStringLiteral("Manifest.mbdb")));
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the manifest");
            return;
        }
        benchmark::DoNotOptimize(file.readAll());
        bareSeconds += std::chrono::duration<double>(ManifestBenchClock::now() - start).count();

        start = ManifestBenchClock::now();
        const auto manifest = ParseMBDB::getFileListForPath(folder.path());
        parseSeconds += std::chrono::duration<double>(ManifestBenchClock::now() - start).count();
        if (!manifest || manifest->size() != records) {
            state.SkipWithError("the manifest lost records");
            return;
        }
    }
    const double runs = double(state.iterations());
    state.counters["bare_records_per_s"] = records * runs / bareSeconds;
    state.counters["parse_records_per_s"] = records * runs / parseSeconds;
    state.counters["ratio"] = bareSeconds / parseSeconds;
}

} // namespace

BENCHMARK(BM_ManifestParse)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
