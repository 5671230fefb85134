// The event map pool's full recomputation beside the state pool's lookups
// of the same items, in the same run: 50,000 library photos linked into
// 1,000 manual events of 50, each photo known to the state pool as on the
// phone or not (three events in four wholly on it, the fourth missing its
// last photo, so that most events are read to their end). Counters: ours_ms
// and lookups_ms (thread CPU time), ratio = ours / lookups (goal <= 2), the
// wall-clock ratio beside it, cold_ms and cold_ratio: the pass after a
// clear, which reads every event's items afresh, and item_reads_ms: reading
// the events' items as library records, as the pool once did.
//
// The phone answers its media store from memory, as in the state pool's
// bench; it has no event service, so statuses rest on the items.
#include "BenchMain.h"
#include "DCDevice.h"
#include "DeviceMapMedia.h"
#include "OBLEventMapPool.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMgr.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMapPool.h"
#include "PCMediaFile.h"
#include "PCSyncDevice.h"
#include "TemporaryEventStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <thread>

namespace {

constexpr int kItems = 50'000;
constexpr int kPerEvent = 50;
const QString kMount = QStringLiteral("/sdcard");

class BenchPhone : public DCDevice
{
public:
    BenchPhone() { setAvailable(true); }
    void addCopy(const QString& hostName, const QString& devicePath, quint64 size)
    {
        m_byName.insert(hostName, {devicePath, size});
    }
    DeviceMapMediaPtr mapDeviceMedia(const QString& hostPath, int, const QString&) override
    {
        const QFileInfo host(hostPath);
        const auto found = m_byName.constFind(host.fileName());
        if (found == m_byName.constEnd() || !host.isFile() || quint64(host.size()) != found->second)
            return nullptr;
        return DeviceMapMedia::initWithInfo(found->first, found->second, m_date);
    }
    std::optional<DevicePlaylistList> devicePlaylistsForMapping() override { return DevicePlaylistList(); }

private:
    QHash<QString, std::pair<QString, quint64>> m_byName;
    QDateTime m_date = QDateTime::fromSecsSinceEpoch(1'700'000'000);
};

struct Fixture
{
    QTemporaryDir home;
    std::shared_ptr<BenchPhone> device = std::make_shared<BenchPhone>();
    PCDeviceSyncDatabasePtr database;
    PCSyncDevicePtr phone;
    std::optional<TemporaryEventStore> events;
    QStringList ids;
    int onPhone = 0;

    Fixture()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, home.path().toUtf8());
        const QString library = home.path() + QStringLiteral("/Pictures");
        QDir().mkpath(library);
        const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
        for (int i = 0; i < kItems; ++i) {
            const QString name = QStringLiteral("photo %1.jpg").arg(i);
            const QString path = library + u'/' + name;
            const int size = 16 + i % 64;
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray(size, 'x'));
            file.close();
            PCMediaFields fields;
            fields.mediaID = QStringLiteral("5DF05449-EED7-40D0-803D-%1").arg(i, 12, 10, QLatin1Char('0'));
            fields.mediaClass = QStringLiteral("object.item.imageItem.photo");
            fields.mediaPath = path;
            fields.mediaName = name;
            fields.mediaSize = size;
            fields.mediaDate = QDateTime::fromSecsSinceEpoch(1'600'000'000 + i, Qt::UTC);
            fields.mediaRootID = QStringLiteral("5DF05449-EED7-40D0-803D-53BA55E2B584");
            fields.mediaParentID = fields.mediaRootID;
            store->insertNewObject(fields);
            const int event = i / kPerEvent;
            const bool lastOfEvent = i % kPerEvent == kPerEvent - 1;
            if (event % 4 != 3 || !lastOfEvent) {
                device->addCopy(name, kMount + QStringLiteral("/mobile/gallery/") + name, quint64(size));
                ++onPhone;
            }
            ids.append(*fields.mediaID);
        }
        store->save(nullptr, nullptr);
        database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(QStringLiteral("BENCH-PHONE"));
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(QStringLiteral("BENCH-PHONE"));
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        phone->deviceOperation()->setDeviceSyncDatabase(database);
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});

        events.emplace();
        for (int e = 0; e * kPerEvent < kItems; ++e) {
            QList<PCMediaFilePtr> items;
            for (int i = e * kPerEvent; i < (e + 1) * kPerEvent; ++i)
                items.append(PCMapPool::mediaFromCollection(ids.at(i), 1));
            events->addEvent<OBLManualEvent>(QStringLiteral("EVENT-%1").arg(e), items, QStringLiteral("Event %1").arg(e));
        }
        // The state pool's tables, off the main thread as after a mount.
        std::thread([] { PCMapPool::sharedPCMapPool()->updateAllMediasMapStatus(); }).join();
    }
    ~Fixture()
    {
        OBLEventMapPool::sharedOBLEventMapPool()->clear();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
        events.reset();
    }
};

std::unique_ptr<Fixture> g_fixture;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Timing
{
    double wall = 0;
    double cpu = 0;
};

// On a worker thread, as the pool's passes run (the main thread refuses
// phone work).
Timing measureOffMain(const std::function<void()>& work)
{
    Timing timing;
    std::thread([&] {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = threadSeconds();
        work();
        timing.cpu = threadSeconds() - cpuStart;
        timing.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }).join();
    return timing;
}

void BM_FullRecomputation(benchmark::State& state)
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    Fixture& f = *g_fixture;
    const auto events = OBLEventMapPool::sharedOBLEventMapPool();
    const auto items = PCMapPool::sharedPCMapPool();
    for (auto _ : state) {
        // A pass right after the pool was cleared (a phone's first mount)
        // reads every event's items; the next ones reuse them while neither
        // the event store nor the library changed.
        events->clear();
        const Timing cold = measureOffMain([&] { events->updateAllEventsMapStatus(f.phone); });
        const Timing ours = measureOffMain([&] { events->updateAllEventsMapStatus(f.phone); });
        int found = 0;
        const Timing lookups = measureOffMain([&] {
            for (const QString& id : std::as_const(f.ids))
                found += items->fetchGalleryMapStatus(id) == 1;
        });
        // Where the pass spends its time: reading every event's items as
        // records, without asking for any status.
        const Timing reads = measureOffMain([&] {
            for (int e = 0; e * kPerEvent < kItems; ++e) {
                const auto event = f.events->store()->queryEventByUUID(QStringLiteral("EVENT-%1").arg(e));
                if (event)
                    event->enumerateItemsWithOrder(0, [](const OBLEvent::MediaFilePtr&, bool&) {});
            }
        });
        state.counters["item_reads_ms"] = reads.cpu * 1e3;
        QCoreApplication::processEvents(); // the notices posted to the main thread
        state.counters["ours_ms"] = ours.cpu * 1e3;
        state.counters["lookups_ms"] = lookups.cpu * 1e3;
        state.counters["ratio"] = ours.cpu / lookups.cpu;
        state.counters["wall_ratio"] = ours.wall / lookups.wall;
        state.counters["cold_ms"] = cold.cpu * 1e3;
        state.counters["cold_ratio"] = cold.cpu / lookups.cpu;
        state.counters["on_phone"] = found;
        int whole = 0;
        for (int e = 0; e * kPerEvent < kItems; ++e)
            whole += events->fetchEventMapStatus(QStringLiteral("EVENT-%1").arg(e)) == 1;
        state.counters["events_on_phone"] = whole;
        if (found != f.onPhone)
            state.SkipWithError("the state pool does not know the phone's copies");
    }
}

BENCHMARK(BM_FullRecomputation)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    g_fixture.reset();
    OBLSingletons::destroyAll();
    return status;
}
