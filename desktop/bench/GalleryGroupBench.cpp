// The gallery's grouping of library records, and its entry count of paths,
// each beside sorting the same records (paths) by name ignoring case, in the
// same run. The records: 10 % in bursts of five (cover third), 2 % in
// old-form highlight videos (shot still, still, video), the rest plain
// photos, in name order, across 20 folders. Counters: ours_ms and bare_ms
// (thread CPU time per pass) and cost_ratio = ours / bare; the count has a
// goal at 10,000, 40,000 and 160,000 paths, so that it stays linear.
#include "BenchMain.h"
#include "OBLLocalTime.h"
#include "PCContentsArray.h"
#include "PCGalleryGroupForArray.h"
#include "PCMediaFile.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace {

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

template<class Work>
double measure(Work&& work)
{
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

QStringList libraryPaths(int count)
{
    QStringList paths;
    paths.reserve(count);
    int number = 0;
    while (paths.size() < count) {
        const QString folder = QStringLiteral("/home/u/Pictures/Folder%1/").arg(number % 20);
        const int slot = number % 100;
        if (slot < 2) {
            // Three files for two slots' worth of records: 2 %.
            const QString name = QStringLiteral("IMAG%1").arg(number, 6, 10, QLatin1Char('0'));
            if (slot == 0) {
                paths.append(folder + name + QStringLiteral("_QUOVA0001.jpg"));
                paths.append(folder + name + QStringLiteral("_QUOVA0002_SHOT.jpg"));
            } else {
                paths.append(folder + QStringLiteral("IMAG%1_QUOVAVIDEO.mp4").arg(number - 1, 6, 10, QLatin1Char('0')));
            }
        } else if (slot < 4) {
            // Five shots for each of two slots: 10 %.
            const QString name = QStringLiteral("IMAG%1").arg(number, 6, 10, QLatin1Char('0'));
            for (int shot = 1; shot <= 5; ++shot)
                paths.append(folder + name + QStringLiteral("_BURST%1%2.jpg")
                                              .arg(shot, 3, 10, QLatin1Char('0'))
                                              .arg(shot == 3 ? QStringLiteral("_COVER") : QString()));
        } else {
            paths.append(folder + QStringLiteral("IMAG%1.jpg").arg(number, 6, 10, QLatin1Char('0')));
        }
        ++number;
    }
    paths.resize(count);
    return paths;
}

PCGalleryGroupForArray::MediaFiles libraryRecords(const QStringList& paths)
{
    PCGalleryGroupForArray::MediaFiles records;
    records.reserve(paths.size());
    for (const QString& path : paths) {
        PCMediaFields fields;
        fields.mediaPath = path;
        fields.mediaID = QStringLiteral("ID-") + path;
        fields.mediaName = path.mid(path.lastIndexOf(u'/') + 1);
        fields.mediaClass = path.endsWith(QLatin1String(".mp4")) ? QStringLiteral("object.item.videoItem.movie")
                                                                   : QStringLiteral("object.item.imageItem.photo");
        // Dated as the store dates the records it hands out: a date in Qt's
        // own local time would ask the C library for the zone at every
        // conversion, which no record of the library does.
        fields.mediaDate = OBLLocalTime::fromMSecsSinceEpoch((1'600'000'000 + records.size()) * 1000);
        records.append(PCMediaFile::initByFields(fields));
    }
    return records;
}

void report(benchmark::State& state, double ours, double bare)
{
    state.counters["ours_ms"] = ours * 1e3;
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["cost_ratio"] = ours / bare;
}

void BM_Grouping(benchmark::State& state)
{
    const PCGalleryGroupForArray::MediaFiles records = libraryRecords(libraryPaths(int(state.range(0))));
    qsizetype entries = 0;
    for (auto _ : state) {
        const double ours = measure([&] {
            entries = PCGalleryGroupForArray::galleryGroupWithMediaFiles(records).size();
        });
        const double bare = measure([&] {
            PCGalleryGroupForArray::MediaFiles sorted = records;
            std::sort(sorted.begin(), sorted.end(), [](const PCMediaFilePtr& a, const PCMediaFilePtr& b) {
                return a->mediaName()->compare(*b->mediaName(), Qt::CaseInsensitive) < 0;
            });
            benchmark::DoNotOptimize(sorted.data());
        });
        report(state, ours, bare);
    }
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_Grouping)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PhotoCount(benchmark::State& state)
{
    const QStringList paths = libraryPaths(int(state.range(0)));
    const QStringList inserted = paths.mid(0, paths.size() / 2);
    const QStringList existed = paths.mid(paths.size() / 2);
    qint64 newEntries = 0;
    qint64 oldEntries = 0;
    for (auto _ : state) {
        const double ours = measure([&] { PCContentsArray::getPhotoCount(inserted, existed, newEntries, oldEntries); });
        const double bare = measure([&] {
            QStringList sorted = paths;
            std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
                return QStringView(a).mid(a.lastIndexOf(u'/') + 1).compare(QStringView(b).mid(b.lastIndexOf(u'/') + 1),
                                                                            Qt::CaseInsensitive) < 0;
            });
            benchmark::DoNotOptimize(sorted.data());
        });
        report(state, ours, bare);
        state.counters["ours_us_per_path"] = ours * 1e6 / double(paths.size());
    }
    state.counters["entries"] = double(newEntries + oldEntries);
}
BENCHMARK(BM_PhotoCount)->Arg(10'000)->Arg(40'000)->Arg(160'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

ORBILO_BENCHMARK_MAIN();
