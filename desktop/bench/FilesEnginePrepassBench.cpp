// The Files engine's pre-pass over a request (the bytes and files of a
// folder of 5,000 files in 50 sub-folders of 100, on the in-memory MTP phone
// listed mounted with the device manager) beside one bare recursive listing
// of the same tree through the device object, in the same run. Counters:
// ours_ms and listing_ms (thread CPU time), ratio = ours / listing (goal
// <= 2.5), files (must be 5,000).
#include "BenchMain.h"
#include "DCError.h"
#include "InMemoryMtpSession.h"
#include "MTPDeviceInUncacheMode.h"
#include "OBLTemporaryHome.h"
#include "PCDeviceMgr.h"
#include "PCMTPFileManager.h"
#include "PCSyncDevice.h"
#include "USBScanner.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int kFolders = 50;
constexpr int kFilesPerFolder = 100;

struct Fixture
{
    std::shared_ptr<InMemoryMtpSession> session = std::make_shared<InMemoryMtpSession>();
    std::shared_ptr<MTPDevice> device;
    PCSyncDevicePtr phone;

    Fixture()
    {
        session->rawDevices = {{2, 7, USBScanner::makerVendorID(), 0x5678}};
        const quint32 internal = session->addStorage(3, QStringLiteral("/mnt##sdcard"));
        const quint32 top = session->addFolder(internal, InMemoryMtpSession::root, QStringLiteral("Tree"));
        for (int folder = 0; folder < kFolders; ++folder) {
            const quint32 sub = session->addFolder(internal, top, QStringLiteral("Folder %1").arg(folder));
            for (int file = 0; file < kFilesPerFolder; ++file)
                session->addFile(internal, sub, QStringLiteral("IMG_%1.jpg").arg(file), QByteArray(16, 'x'));
        }
        device = std::make_shared<MTPDeviceInUncacheMode>(QStringLiteral("SN0001"), 0x02100000, 1.0, session);
        static_cast<ADBDevice&>(*device).enableDevice(2.0);
        OBLError error;
        device->connect(&error);
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        phone->setDeviceState(3);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }
};

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double measure(const std::function<void()>& work)
{
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

// The baseline: every folder listed once, files counted, nothing else.
quint64 bareListing(MTPDevice& device, const QString& path)
{
    quint64 files = 0;
    OBLError error;
    for (const PCFileAttrPtr& item :
         device.fmGetItemsInFolder(path, QStringLiteral("internalStorage"), &error).value_or(QList<PCFileAttrPtr>{})) {
        if (item->isFolder())
            files += bareListing(device, item->fullPath());
        else
            ++files;
    }
    return files;
}

void BM_EnginePrepass(benchmark::State& state)
{
    OBLTemporaryHome home;
    Fixture fixture;
    const auto engine = PCMTPFileManager::sharedPCMTPFileManager();
    auto item = std::make_shared<FileProcessInfo>(QStringLiteral("/mnt/sdcard/Tree"), QStringLiteral("/mnt/sdcard/Copy"),
                                                  true);
    item->setFileOpType(3);
    const QList<FileProcessInfoPtr> request{item};
    // Both on a phone whose tree the device object has read once.
    bareListing(*fixture.device, QStringLiteral("/Tree"));
    for (auto _ : state) {
        quint64 listed = 0;
        PCMTPFileManager::RequestTally tally;
        const double listing = measure([&] { listed = bareListing(*fixture.device, QStringLiteral("/Tree")); });
        const double ours = measure([&] { tally = engine->tallyRequest(request); });
        state.counters["ours_ms"] = ours * 1e3;
        state.counters["listing_ms"] = listing * 1e3;
        state.counters["ratio"] = ours / listing;
        state.counters["files"] = double(tally.files);
        if (tally.files != listed || listed != quint64(kFolders * kFilesPerFolder))
            state.SkipWithError("the pre-pass and the listing disagree");
    }
    PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
}

BENCHMARK(BM_EnginePrepass)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    return status;
}
