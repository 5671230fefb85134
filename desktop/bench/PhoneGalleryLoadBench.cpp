// Loading the phone gallery (items from the phone's media collection, then
// their albums) beside building the same items bare, in the same run:
// 20,000 records, 40 % in the camera folder, 10 % in downloads, the rest
// over 100 picture folders. The phone answers its collection from memory,
// as its cached collection does. Counters: ours_per_s and bare_per_s
// (items per second, thread CPU time), ratio = ours / bare time (goal at
// most 2).
#include "BenchMain.h"
#include "DCDevice.h"
#include "DeviceMapMedia.h"
#include "PCDeviceMgr.h"
#include "PCDeviceStorageInfo.h"
#include "PCSyncDevice.h"
#include "QVGalleryPhoneViewDataManager.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>

namespace {

constexpr int kItems = 20'000;
const QString kMount = QStringLiteral("/storage/emulated/0");

class BenchPhone : public DCDevice
{
public:
    BenchPhone() { setAvailable(true); }
    PCMediaCollectionPtr getMediaFileCollection(int) override { return collection; }
    PCMediaCollectionPtr collection = std::make_shared<PCDeviceMediaCollection>();
};

struct Fixture
{
    QTemporaryDir home;
    std::shared_ptr<BenchPhone> device = std::make_shared<BenchPhone>();
    PCSyncDevicePtr phone;

    Fixture()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, home.path().toUtf8());
        const QDateTime date = QDateTime::fromSecsSinceEpoch(1'700'000'000, QTimeZone::utc());
        for (int i = 0; i < kItems; ++i) {
            QString folder;
            if (i % 10 < 4)
                folder = QStringLiteral("/DCIM/Camera");
            else if (i % 10 == 4)
                folder = QStringLiteral("/Download");
            else
                folder = QStringLiteral("/Pictures/Album %1").arg(i % 200);
            const QString name = QStringLiteral("IMG_%1.%2").arg(i).arg(i % 7 ? "jpg" : "mp4");
            const QString path = kMount + folder + u'/' + name;
            auto media = DeviceMapMedia::initWithInfo(path, quint64(1000 + i), date);
            if (i % 2)
                media->setMName(name);
            (*device->collection)[name][path.toLower()] = media;
        }
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(QStringLiteral("BENCH-GALLERY"));
        phone->setDeviceState(3);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
    }
};

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double measure(const std::function<void()>& work)
{
    const double start = threadSeconds();
    work();
    return threadSeconds() - start;
}

// The same items, each field copied from its record and nothing decided.
QVGalleryPhoneViewDataManager::Items bareItems(const PCDeviceMediaCollection& collection)
{
    QVGalleryPhoneViewDataManager::Items items;
    for (const PCMediaGroup& group : collection) {
        for (const DeviceMapMediaPtr& media : group) {
            auto item = std::make_shared<QVPhoneViewGalleryContent>();
            item->setUuid(media->deviceMediaPath());
            item->setPath(media->deviceMediaPath());
            item->setName(media->mName());
            item->setSize(media->size());
            item->setDate(double(media->lastModifyDate().toMSecsSinceEpoch()) / 1000.0);
            items.append(item);
        }
    }
    return items;
}

void BM_LoadPhoneGallery(benchmark::State& state)
{
    static Fixture f;
    for (auto _ : state) {
        std::size_t albums = 0, loaded = 0, bare = 0;
        const double ours = measure([&] {
            const auto items = QVGalleryPhoneViewDataManager::loadGallerysFromDevice();
            albums = std::size_t(QVGalleryPhoneViewDataManager::loadAlbumsFromDevice(items.value_or(
                                                                                           QVGalleryPhoneViewDataManager::Items()))
                                     .size());
            loaded = items ? std::size_t(items->size()) : 0;
        });
        const double plain = measure([&] { bare = std::size_t(bareItems(*f.device->collection).size()); });
        if (loaded != std::size_t(kItems) || bare != loaded || albums != 102)
            state.SkipWithError(QStringLiteral("the loader listed %1 items, %2 albums").arg(loaded).arg(albums).toStdString().c_str());
        state.counters["ours_per_s"] = kItems / ours;
        state.counters["bare_per_s"] = kItems / plain;
        state.counters["ratio"] = ours / plain;
    }
}
BENCHMARK(BM_LoadPhoneGallery)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

ORBILO_BENCHMARK_MAIN();
