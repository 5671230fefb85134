// The navigation's album data (every library album sorted into its phone's
// group or the other albums, each album folder listed for a picture) beside
// a bare walk of the same folders, in the same run: 500 album folders of
// 200 files each, half of them copied from five phones. Wall time, warm
// file-system caches. Counters: ours_ms, walk_ms and ratio = ours / walk
// (goal at most 2).
#include "BenchMain.h"
#include "HubrixConstants.h"
#include "PCDeviceSyncDatabase.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaDatabase.h"
#include "PCSyncDevice.h"
#include "QVNaviGalleryDataManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include <dirent.h>

namespace {

constexpr int kFolders = 500;
constexpr int kFiles = 200;
constexpr int kPhones = 5;

struct Fixture
{
    QTemporaryDir home;
    QStringList folders;

    Fixture()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, home.path().toUtf8());
        qputenv("XDG_PICTURES_DIR", (home.path() + QStringLiteral("/Pictures")).toUtf8());
        for (int p = 0; p < kPhones; ++p) {
            PCSyncDevice record;
            record.setDeviceUUID(QStringLiteral("BENCH-PHONE-%1").arg(p));
            record.setDeviceFirstName(QStringLiteral("Phone %1").arg(p));
            record.setDevicePhone_MP(QStringLiteral("/storage/emulated/0"));
            PCDeviceSyncDatabaseMgr::openDeviceDBForDevice(record.deviceUUID())->insertDeviceSyncTable(record);
        }
        const auto media = PCMediaDatabase::sharedPCMediaDatabase();
        for (int i = 0; i < kFolders; ++i) {
            QString path;
            if (i % 2 == 0) {
                const QString phone = QStringLiteral("BENCH-PHONE-%1").arg(i % (2 * kPhones) / 2);
                const QString below = i % 10 == 0 ? QStringLiteral("/DCIM/Camera%1").arg(i)
                                      : i % 10 == 2 ? QStringLiteral("/Download/d%1").arg(i)
                                                    : QStringLiteral("/Pictures/Album %1").arg(i);
                path = QVNaviGalleryDataManager::deviceFolder(phone) + QStringLiteral("/GALLERY/storage/emulated/0") + below;
            } else {
                path = home.path() + QStringLiteral("/Library/Album %1").arg(i);
            }
            QDir().mkpath(path);
            // Sidecars beside the pictures, as cameras and editors leave them.
            for (int f = 0; f < kFiles; ++f) {
                QFile file(path + QString::fromLatin1(f % 4 == 0 ? "/IMG_%1.xmp" : "/IMG_%1.JPG").arg(f));
                file.open(QIODevice::WriteOnly);
            }
            media->createPhotoAlbum(QStringLiteral("Album %1").arg(i), QStringLiteral("ALBUM-%1").arg(i), 0, path);
            folders.append(path);
        }
    }
};

double wallSeconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every entry of every folder read, the regular files counted.
std::size_t walk(const QStringList& folders)
{
    std::size_t files = 0;
    for (const QString& folder : folders) {
        DIR* listing = ::opendir(QFile::encodeName(folder).constData());
        if (!listing)
            continue;
        while (const dirent* entry = ::readdir(listing))
            files += entry->d_type == DT_REG;
        ::closedir(listing);
    }
    return files;
}

void BM_GalleryAlbumData(benchmark::State& state)
{
    static Fixture f;
    const auto data = QVNaviGalleryDataManager::sharedQVNaviGalleryDataManager();
    for (auto _ : state) {
        std::size_t walked = 0;
        const double bare = wallSeconds([&] { walked = walk(f.folders); });
        const double ours = wallSeconds([&] { data->initData(); });
        const auto flat = data->fetchFlatPhotoAlbums();
        if (walked != std::size_t(kFolders * kFiles) || !flat || flat->size() < kPhones)
            state.SkipWithError("the album data or the walk missed folders");
        state.counters["ours_ms"] = ours * 1000;
        state.counters["walk_ms"] = bare * 1000;
        state.counters["ratio"] = ours / bare;
    }
}
BENCHMARK(BM_GalleryAlbumData)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    return status;
}
