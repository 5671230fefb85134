// Listing a mass-storage phone's volume: every path below the volume root
// through the device (subpathsOfDirectoryAtDevicePath on a folder volume
// matched by its marker) beside a plain walk of the same tree
// (std::filesystem, relative paths as strings), in the same run.
// ORBILO_BENCH_FILES files (default 10,000) in folders of 100.
// Counters: entries/s each way and "ratio" = walk seconds / listing seconds
// (1 = as fast as the plain walk), each the median of the passes.
#include "BenchMain.h"
#include "UMSDevice.h"

#include "DCStubServer.h"
#include "FolderVolumeService.h"

#include "../BenchMeasures.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using conduo_bench::Clock;
using conduo_bench::secondsSince;
using conduo_bench::sizeFrom;

const QByteArray volumeList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VolumeInfoExs xmlns=\"urn:pavex:ruv:webservices\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><item xsi:type=\"FileService.VolumeEx\">"
    "<mountPoint>/mnt/sdcard</mountPoint><size>1048576</size><nVolumeID>bench-1</nVolumeID>"
    "<mounted>false</mounted></item></VolumeInfoExs>";
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

const QByteArray noProperty = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PSSystemProperty "
                              "xmlns=\"urn:pavex:ruv:webservices\">0</PSSystemProperty>";

void BM_FolderVolumeListing(benchmark::State& state)
{
    const long files = sizeFrom("ORBILO_BENCH_FILES", 10000);
    QTemporaryDir volume;
    for (long index = 0; index < files; ++index) {
        const QString folder = volume.filePath(QStringLiteral("Music/album%1").arg(index / 100, 3, 10, QLatin1Char('0')));
        if (index % 100 == 0)
            QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/track%1.mp3").arg(index % 100, 2, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot make the tree");
            return;
        }
    }
    QFile marker(volume.filePath("pmdsdcid"));
    if (!marker.open(QIODevice::WriteOnly) || marker.write("bench-1") != 7) {
        state.SkipWithError("cannot write the marker");
        return;
    }
    marker.close();

    DCStubServer phone;
    phone.serveDocument("FileService/getVolumeInfos", volumeList);
    phone.serveDocument("PlatformService/getSystemProperty", noProperty);
    auto device = std::make_shared<UMSDevice>("BENCH", 1, 1.0, std::make_shared<FolderVolumeService>());
    device->setDeviceAddress(phone.port());
    device->setInOBL();
    if (!device->getDeviceStorageInfos() || !device->matchVolume(volume.path())) {
        state.SkipWithError("the volume does not match");
        return;
    }

    const std::filesystem::path root = volume.path().toStdString();
    qint64 listed = 0;
    std::size_t walked = 0;
    std::vector<double> walkTimes;
    std::vector<double> listTimes;
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto walkStart = Clock::now();
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            paths.push_back(entry.path().lexically_relative(root).string());
        const double walkSeconds = secondsSince(walkStart);
        walked = paths.size();

        const auto listStart = Clock::now();
        const auto subpaths = device->subpathsOfDirectoryAtDevicePath(QStringLiteral("/mnt/sdcard"), nullptr);
        const double listSeconds = secondsSince(listStart);
        listed = subpaths ? subpaths->size() : 0;
        benchmark::DoNotOptimize(subpaths);

        state.SetIterationTime(listSeconds);
        walkTimes.push_back(walkSeconds);
        listTimes.push_back(listSeconds);
        ratios.push_back(walkSeconds / listSeconds);
    }
    // One pass takes a few milliseconds, which other work on the machine can
    // double: the figures are the medians of the passes, each pass's ratio
    // taken from its own walk and listing side by side.
    state.counters["entries_per_s"] = double(listed) / median(listTimes);
    state.counters["walk_entries_per_s"] = double(walked) / median(walkTimes);
    state.counters["ratio"] = median(ratios);
    if (std::size_t(listed) != walked)
        state.SkipWithError("the listing and the walk differ");
    state.counters["entries"] = double(listed);
}

BENCHMARK(BM_FolderVolumeListing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

ORBILO_BENCHMARK_MAIN();
