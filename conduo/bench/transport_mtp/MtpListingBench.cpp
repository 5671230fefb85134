// Listing a whole MTP storage of 10,000 files (100 folders of 100) through
// the MTP device, beside a plain breadth-first walk of the same in-memory
// phone through the same session calls, in the same run. Each pass of the
// device starts from an empty cache (a fresh connection, not timed).
// Counters: entries/s of each and "ratio" = device / walk (the goal is 0.5
// or more). ORBILO_BENCH_MTP_FILES sets the number of files.
#include "../BenchMeasures.h"
#include "BenchMain.h"

#include "InMemoryMtpSession.h"
#include "MTPDeviceInUncacheMode.h"
#include "USBScanner.h"

#include <benchmark/benchmark.h>

#include <deque>


namespace {

struct Phone
{
    std::shared_ptr<InMemoryMtpSession> session = std::make_shared<InMemoryMtpSession>();
    quint32 storage = 0;
    long entries = 0;

    Phone()
    {
        session->rawDevices = {{2, 7, USBScanner::makerVendorID(), 1}};
        storage = session->addStorage(3, QStringLiteral("/mnt/sdcard"));
        const long files = conduo_bench::sizeFrom("ORBILO_BENCH_MTP_FILES", 10000);
        const long folders = std::max(1L, files / 100);
        for (long f = 0; f < folders; ++f) {
            const quint32 folder =
                session->addFolder(storage, InMemoryMtpSession::root, QStringLiteral("folder%1").arg(f));
            ++entries;
            for (long i = 0; i < files / folders; ++i) {
                session->addFile(storage, folder, QStringLiteral("song%1.mp3").arg(i), QByteArray());
                ++entries;
            }
        }
    }
};

Phone& phone()
{
    static Phone shared;
    return shared;
}

// The walk a program would make with the session alone.
__attribute__((noinline)) long plainWalk(MtpSession& session, quint32 storage)
{
    long count = 0;
    std::deque<std::pair<quint32, QString>> queue{{InMemoryMtpSession::root, QString()}};
    QStringList paths;
    while (!queue.empty()) {
        const auto [parent, prefix] = queue.front();
        queue.pop_front();
        const std::optional<QList<MtpObject>> children = session.filesAndFolders(storage, parent);
        for (const MtpObject& child : *children) {
            const QString relative = prefix.isEmpty() ? child.name : prefix + u'/' + child.name;
            paths.append(relative);
            ++count;
            if (child.fileType == 0)
                queue.emplace_back(child.itemId, relative);
        }
    }
    benchmark::DoNotOptimize(paths);
    return count;
}

void BM_MtpListing(benchmark::State& state)
{
    Phone& p = phone();
    // Logging as shipped (off unless the information list turns it on).
    long deviceEntries = 0;
    long walkEntries = 0;
    double deviceSeconds = 0;
    double walkSeconds = 0;
    for (auto _ : state) {
        auto device = std::make_shared<MTPDeviceInUncacheMode>(QStringLiteral("SN"), 0x02100000, 1.0, p.session);
        device->enableDevice(2.0);
        device->connect(nullptr);
        auto start = conduo_bench::Clock::now();
        const std::optional<QStringList> paths =
            device->subpathsOfDirectoryAtDevicePath(QStringLiteral("/mnt/sdcard"), nullptr);
        deviceSeconds += conduo_bench::secondsSince(start);
        deviceEntries += paths ? paths->size() : 0;
        device.reset();

        start = conduo_bench::Clock::now();
        walkEntries += plainWalk(*p.session, p.storage);
        walkSeconds += conduo_bench::secondsSince(start);
    }
    // Every run of both sides must have listed every entry of the phone.
    const long expected = p.entries * long(state.iterations());
    if (!orbilo_bench::sameWork(state, "entries listed, the device against the walk", deviceEntries, walkEntries,
                                expected))
        return;
    const double deviceRate = deviceEntries / deviceSeconds;
    const double walkRate = walkEntries / walkSeconds;
    state.counters["device entries/s"] = deviceRate;
    state.counters["walk entries/s"] = walkRate;
    state.counters["ratio"] = deviceRate / walkRate;
}

} // namespace

BENCHMARK(BM_MtpListing)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    return status;
}
