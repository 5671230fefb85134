// The sync engine's phone imports and its two-way playlist pass, each beside
// a baseline measured in the same run.
//
// BM_ImportPhotos: 1,000 phone photos (JPEG, about 40 KB each) imported
// through the engine's import callbacks from a folder phone (no transport
// latency) with a clock whose sleeps take no time: each file copied into
// the import folder, read into the library, put in its album and recorded
// in the phone's sync database (thumbnails are made on the thumbnail
// cache's queue, outside the measurement; the library's stores are open
// before, as the application opens them when it starts). Baseline: the
// same files copied from folder to folder (std::filesystem::copy_file).
// Counters: import_files_per_s, copy_files_per_s, ratio = import / copy
// (goal at least 0.3).
//
// BM_PlaylistPass: the two-way pass over 50 and over 500 playlists that the
// phone and the library both hold, each selected and synchronised before.
// Counter: ms_per_playlist; the pass at 500 should cost at most twice its
// cost per playlist at 50 (ratio_to_50 on the 500 row).
#include "BenchMain.h"
#include "DevicePlaylist.h"
#include "FolderDevice.h"
#include "HubrixProgram.h"
#include "OBLInstantClock.h"
#include "OBLMainThread.h"
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCDeviceMgr.h"
#include "PCDeviceOperation.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaDatabase.h"
#include "PCSyncDevice.h"
#include "PCSyncDeviceRecord.h"
#include "QVThumbnailCache.h"
#include "VLResultSet.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>

namespace {

constexpr int kPhotos = 1'000;

// A folder phone whose import discovery walks its DCIM folder.
class BenchPhone : public FolderDevice
{
public:
    std::optional<QStringList> findMediasToImport(int, const PCDeviceStorageInfoPtr& onStorage) override
    {
        const QString folder = onStorage->mountPoint() + QStringLiteral("/DCIM");
        const QString host = hostPathOf(folder);
        QStringList found;
        QDirIterator walk(host, QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            if (!QFileInfo(path).fileName().startsWith(u'.'))
                found.append(folder + path.mid(host.size()));
        }
        return found;
    }
};

struct Phone
{
    std::shared_ptr<BenchPhone> device = std::make_shared<BenchPhone>();
    PCDeviceSyncDatabasePtr database;
    PCSyncDevicePtr phone;
    std::shared_ptr<PCDeviceOperation> operation;
    std::shared_ptr<PCSyncDeviceRecord> record = std::make_shared<PCSyncDeviceRecord>();

    Phone(const QString& root, const QString& uuid)
    {
        QDir().mkpath(root);
        device->setIdentity(uuid, QStringLiteral("Z1"), QStringLiteral("Bench"));
        device->setStorages({{QStringLiteral("internalStorage"), QStringLiteral("/sdcard"), root, 1ull << 36, 1ull << 35}});
        database = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr()->openDeviceDB(uuid);
        phone = std::make_shared<PCSyncDevice>(device);
        phone->setDeviceUUID(uuid);
        phone->setDeviceName(QStringLiteral("Bench"));
        phone->setDeviceState(3);
        phone->setDeviceStorage(QStringLiteral("internalStorage"));
        database->insertDeviceSyncTable(*phone);
        operation = phone->deviceOperation();
        operation->setDeviceSyncDatabase(database);
        operation->createMusicSyncPath();
        operation->createGallerySyncPath();
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({phone});
        record->setDeviceUUID(uuid);
        record->setDeviceName(QStringLiteral("Bench"));
    }
};

// The benchmark's home, with the stores the shared objects open in it;
// each measurement works on a phone and folders of its own.
struct Home
{
    QTemporaryDir folder;
    Home()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, folder.path().toUtf8());
        OBLSingleton<OBLClock>::replace(std::make_shared<OBLInstantClock>(QDateTime::currentDateTimeUtc()));
        // The library's stores, open before any phone is met, as the
        // application opens them when it starts.
        PCCoreDataMgr::sharedPCCoreDataMgr();
        PCMediaDatabase::sharedPCMediaDatabase()->checkInternalCategorys();
    }
    QString path() const { return folder.path(); }
};

Home* g_home = nullptr;

void drainMainThread()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        OBLMainThread::runPending();
    }
}

void BM_ImportPhotos(benchmark::State& state)
{
    for (auto _ : state) {
        const QString base = g_home->path() + QStringLiteral("/import");
        const QString root = base + QStringLiteral("/phone");
        const QString camera = root + QStringLiteral("/DCIM/Camera");
        QDir().mkpath(camera);
        QImage noise(160, 120, QImage::Format_RGB32);
        QRandomGenerator random(7);
        QStringList files;
        for (int i = 0; i < kPhotos; ++i) {
            for (int y = 0; y < noise.height(); ++y)
                for (int x = 0; x < noise.width(); ++x)
                    noise.setPixel(x, y, random.generate());
            const QString path = camera + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QChar(u'0'));
            noise.save(path, "JPEG", 90);
            files.append(path);
        }
        Phone phone(root, QStringLiteral("BENCH-IMPORT"));

        const QString copyTarget = base + QStringLiteral("/copy");
        QDir().mkpath(copyTarget);
        const auto copyStart = std::chrono::steady_clock::now();
        for (const QString& path : files)
            std::filesystem::copy_file(QFile::encodeName(path).toStdString(),
                                       QFile::encodeName(copyTarget + u'/' + QFileInfo(path).fileName()).toStdString());
        const double copy = std::chrono::duration<double>(std::chrono::steady_clock::now() - copyStart).count();

        const auto importStart = std::chrono::steady_clock::now();
        phone.operation->importDeviceGallery(phone.record);
        const double imported = std::chrono::duration<double>(std::chrono::steady_clock::now() - importStart).count();
        drainMainThread();
        // Thumbnails are made on the cache's own queue, outside the measured
        // import; they are let finish before the next measurement and before
        // the home folder goes.
        QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();

        auto rows = phone.database->executeQuery(QStringLiteral("SELECT count(*) FROM localDevice"));
        const int recorded = rows && rows->next() ? rows->intForColumnIndex(0) : -1;
        rows.close();
        state.counters["recorded"] = recorded;
        const int copied = int(QDir(copyTarget).entryList(QDir::Files).size());
        if (!orbilo_bench::sameWork(state, "photos, recorded by the import against copied", recorded, copied, kPhotos))
            break;
        state.counters["import_files_per_s"] = kPhotos / imported;
        state.counters["copy_files_per_s"] = kPhotos / copy;
        state.counters["ratio"] = copy / imported;
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    }
}

std::map<int, double> g_perPlaylist;

void BM_PlaylistPass(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        Phone phone(g_home->path() + QStringLiteral("/pass-%1").arg(count), QStringLiteral("BENCH-PASS-%1").arg(count));
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        QStringList selected;
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("PL-%1-%2").arg(count).arg(i);
            const QString name = QStringLiteral("Playlist %1").arg(i);
            media->insertIntoPlaylist(id, name, PCMediaDatabase::defaultRootID, 0, {});
            phone.database->createDevicePlaylist(name, id, 1'600'000'000.0, 0, -1);
            auto playlist = std::make_shared<DevicePlaylist>();
            playlist->setIsNew(true);
            playlist->setPlaylistName(name);
            playlist->setDevicePlaylistID(i + 1);
            playlist->setHostPlaylistID(id);
            phone.device->addDevicePlaylist(playlist, nullptr);
            selected.append(id);
        }
        // The first pass sends each playlist; the measured one finds both
        // sides as the last pass left them.
        phone.operation->syncDevicePlaylist_2(selected, phone.record, 1);
        drainMainThread();
        const auto start = std::chrono::steady_clock::now();
        phone.operation->syncDevicePlaylist_2(selected, phone.record, 1);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        drainMainThread();
        const double perPlaylist = seconds * 1000.0 / count;
        g_perPlaylist[count] = perPlaylist;
        state.counters["ms_per_playlist"] = perPlaylist;
        if (g_perPlaylist.count(50))
            state.counters["ratio_to_50"] = perPlaylist / g_perPlaylist[50];
        PCDeviceMgr::sharedPCDeviceMgr()->setPhoneDeviceArray({});
    }
}

} // namespace

BENCHMARK(BM_ImportPhotos)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaylistPass)->Arg(50)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The database library as the application sets it up before any
    // connection: connections of one thread each, no allocation statistics.
    HubrixProgram::configureDatabaseLibrary();
    QApplication app(argc, argv);
    Home home;
    g_home = &home;
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    // As at quit: the shared objects go, the latest made first, before
    // the home folder does.
    OBLSingletons::destroyAll();
    return status;
}
