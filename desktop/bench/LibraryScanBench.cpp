// The library scan over a generated library: 20,000 files (half songs, half
// photos, copied from tiny fixtures) in 200 folders, below one music and one
// gallery library folder. In the same run, beside it, the bare work any
// importer does on that tree: a walk, TagLib's tags and audio properties for
// songs, libexif's EXIF block and a thumbnail for photos (a scaled decode,
// the crop to a 160 × 160 square, a JPEG file of its own), as the import
// makes one for each. Counters:
//   import_files/s, bare_files/s, ratio = bare / import, each side whole:
//   the import with the drain of the photo thumbnails' queue, the bare pass
//   with its thumbnails (goal: 0.4 or more); read_ratio the same without
//   either side's thumbnails;
//   refresh_records/s for a refresh that finds nothing changed;
//   peak RSS (MB) after the bare pass, the import and the refresh.
// ORBILO_SCAN_BENCH_FILES sets another size (rounded to the 200 folders).
// Built as orbilo_library_scan_memory_bench (ORBILO_SCAN_BENCH_MEMORY), the
// program runs BM_ScanMemory alone: the import of 80,000 files, thumbnails
// written, then a refresh that finds nothing changed, each one's peak
// resident memory on its own (import_peak_MB, refresh_peak_MB; goal: 150
// or less, whatever the library's size).
#include "BenchMain.h"
#include "HubrixProgram.h"
#include "MediaFixtures.h"

#include "OBLMainThread.h"
#include "OBLOperationQueue.h"
#include "PCImportResult.h"
#include "PCLibraryFolder.h"
#include "PCMediaDatabase.h"
#include "PCMediaTask.h"
#include "QVThumbnailCache.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <libexif/exif-data.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

namespace {

constexpr int folderCount = 200;

QTemporaryDir& benchFolder()
{
    static QTemporaryDir folder;
    return folder;
}

#ifdef ORBILO_SCAN_BENCH_MEMORY
constexpr int defaultFileCount = 80000;
#else
constexpr int defaultFileCount = 20000;
#endif

int fileCount()
{
    const int asked = qEnvironmentVariableIntValue("ORBILO_SCAN_BENCH_FILES");
    return std::max(folderCount, (asked > 0 ? asked : defaultFileCount) / folderCount * folderCount);
}

QString musicRoot()
{
    return benchFolder().filePath(QStringLiteral("library/Music"));
}

QString galleryRoot()
{
    return benchFolder().filePath(QStringLiteral("library/Pictures"));
}

// Half the folders hold songs, half photos; true when every file was made.
bool makeLibrary()
{
    const QString models = benchFolder().filePath(QStringLiteral("models"));
    QDir().mkpath(models);
    const QString song = models + QStringLiteral("/song.mp3");
    const QString photo = models + QStringLiteral("/photo.jpg");
    if (!MediaFixtures::makeMp3(song, 1.2, {"--tt", "Song", "--ta", "Artist", "--tl", "Album"})
        || !MediaFixtures::saveImage(MediaFixtures::fourColours(64, 48), photo)
        || !MediaFixtures::exiftool(photo, {"-DateTimeOriginal=2016:04:10 12:00:00", "-Make=Zelto"}))
        return false;
    const int perFolder = fileCount() / folderCount;
    for (int folder = 0; folder < folderCount; ++folder) {
        const bool songs = folder % 2 == 0;
        const QString path = (songs ? musicRoot() : galleryRoot()) + QStringLiteral("/folder%1").arg(folder);
        QDir().mkpath(path);
        for (int i = 0; i < perFolder; ++i) {
            const QString file = path + (songs ? QStringLiteral("/song%1.mp3") : QStringLiteral("/photo%1.jpg")).arg(i);
            if (!QFile::copy(songs ? song : photo, file))
                return false;
        }
    }
    return true;
}

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double peakRssMB()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// The process's peak resident size (MB) since the last resetPeak, from
// VmHWM; the whole run's peak when the kernel gives no reset.
[[maybe_unused]] double peakSinceResetMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
        }
    }
    return peakRssMB();
}

// From here the peak counts anew: the one of the phase that follows alone.
[[maybe_unused]] bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The walk and the reads any importer makes; the number of files read.
[[maybe_unused]] int bareScan()
{
    int read = 0;
    for (const QString& root : {musicRoot(), galleryRoot()}) {
        QDirIterator walk(root, QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QByteArray path = QFile::encodeName(walk.next());
            if (path.endsWith(".mp3")) {
                TagLib::FileRef file(path.constData(), true, TagLib::AudioProperties::Average);
                if (!file.isNull() && file.tag() && file.audioProperties()
                    && file.tag()->title().size() + file.audioProperties()->lengthInMilliseconds() > 0)
                    ++read;
            } else if (ExifData* exif = exif_data_new_from_file(path.constData())) {
                if (exif_content_get_entry(exif->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL))
                    ++read;
                exif_data_unref(exif);
            }
        }
    }
    return read;
}

// Each photo's thumbnail as a plain program makes it, in a file of its own;
// the number made.
[[maybe_unused]] int bareThumbnails()
{
    const QString target = benchFolder().filePath(QStringLiteral("bare-thumbnails"));
    QDir().mkpath(target);
    int made = 0;
    QDirIterator walk(galleryRoot(), QDir::Files, QDirIterator::Subdirectories);
    for (int number = 0; walk.hasNext(); ++number) {
        QImageReader reader(walk.next());
        const QSize size = reader.size();
        if (size.isValid())
            reader.setScaledSize(size.scaled(QSize(160, 160), Qt::KeepAspectRatioByExpanding));
        const QImage scaled = reader.read().scaled(QSize(160, 160), Qt::KeepAspectRatioByExpanding,
                                                   Qt::SmoothTransformation);
        const QImage thumbnail = scaled.copy((scaled.width() - 160) / 2, (scaled.height() - 160) / 2, 160, 160);
        made += thumbnail.save(target + QStringLiteral("/%1.jpg").arg(number), "JPEG") ? 1 : 0;
    }
    return made;
}

void runTask(const std::shared_ptr<PCMediaTask>& task)
{
    {
        OBLOperationQueue queue(QStringLiteral("library scan bench"));
        queue.addOperation(task);
        queue.waitUntilAllOperationsAreFinished();
    }
    OBLMainThread::runPending();
}

PCLibraryFolderList libraryFolders(int taskType)
{
    return {PCLibraryFolder::createLibraryFolder(musicRoot(), PCLibraryFolder::folderTypeMusic, taskType),
            PCLibraryFolder::createLibraryFolder(galleryRoot(), PCLibraryFolder::folderTypeGallery, taskType)};
}

// The library made once per program and the media database at its
// current version; a library that cannot be made skips the case.
bool libraryReady(benchmark::State& state)
{
    static const bool made = makeLibrary();
    if (!made) {
        state.SkipWithError("cannot make the library");
        return false;
    }
    PCMediaDatabase::sharedPCMediaDatabase()->updateDBVersion20300000();
    return true;
}

// The memory program leaves it out.
[[maybe_unused]] void BM_ImportLibrary(benchmark::State& state)
{
    if (!libraryReady(state))
        return;
    const double files = fileCount();
    for (auto _ : state) {
        const auto bareStart = std::chrono::steady_clock::now();
        const int bareRead = bareScan();
        const auto bareReadEnd = std::chrono::steady_clock::now();
        const int bareMade = bareThumbnails();
        const double bareSeconds = seconds(std::chrono::steady_clock::now() - bareStart);
        const double bareReadSeconds = seconds(bareReadEnd - bareStart);
        state.counters["bare_peak_rss_MB"] = peakRssMB();

        const auto importStart = std::chrono::steady_clock::now();
        auto import = std::make_shared<PCImportMediaTask>(libraryFolders(1));
        runTask(import);
        const auto imported = std::chrono::steady_clock::now();
        QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
        const auto written = std::chrono::steady_clock::now();
        state.counters["import_peak_rss_MB"] = peakRssMB();
        const qsizetype added = import->importResult()->musicResult().addedArray().size()
                                + import->importResult()->galleryResult().addedArray().size();

        const auto refreshStart = std::chrono::steady_clock::now();
        auto refresh = std::make_shared<PCRefreshMediaTask>(libraryFolders(2));
        runTask(refresh);
        const double refreshSeconds = seconds(std::chrono::steady_clock::now() - refreshStart);
        state.counters["refresh_peak_rss_MB"] = peakRssMB();

        if (bareRead != int(files) || added != qsizetype(files) || refresh->importResult()->isChanged()) {
            state.SkipWithError("the library was not read whole, or the refresh changed it");
            return;
        }
        if (!orbilo_bench::workDone(state, bareMade == int(files) / 2, "a bare thumbnail was not made"))
            return;
        const double importSeconds = seconds(imported - importStart);
        state.SetIterationTime(importSeconds);
        state.counters["bare_files/s"] = files / bareSeconds;
        state.counters["import_files/s"] = files / importSeconds;
        state.counters["read_ratio"] = bareReadSeconds / importSeconds;
        state.counters["ratio_with_writes"] = bareReadSeconds / seconds(written - importStart);
        state.counters["ratio"] = bareSeconds / seconds(written - importStart);
        state.counters["writes_s"] = seconds(written - imported);
        state.counters["bare_thumbnails_s"] = bareSeconds - bareReadSeconds;
        state.counters["refresh_records/s"] = files / refreshSeconds;
    }
}
// The import and the refresh alone, each one's peak from its start; only
// the memory program runs it.
[[maybe_unused]] void BM_ScanMemory(benchmark::State& state)
{
    if (!libraryReady(state))
        return;
    const double files = fileCount();
    for (auto _ : state) {
        const bool reset = resetPeak();
        const auto importStart = std::chrono::steady_clock::now();
        auto import = std::make_shared<PCImportMediaTask>(libraryFolders(1));
        runTask(import);
        QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
        const double importSeconds = seconds(std::chrono::steady_clock::now() - importStart);
        state.counters["import_peak_MB"] = peakSinceResetMB();
        const qsizetype added = import->importResult()->musicResult().addedArray().size()
                                + import->importResult()->galleryResult().addedArray().size();
        import.reset();

        resetPeak();
        auto refresh = std::make_shared<PCRefreshMediaTask>(libraryFolders(2));
        runTask(refresh);
        state.counters["refresh_peak_MB"] = peakSinceResetMB();
        state.counters["peak_reset"] = reset ? 1 : 0;
        if (added != qsizetype(files) || refresh->importResult()->isChanged()) {
            state.SkipWithError("the library was not read whole, or the refresh changed it");
            return;
        }
        state.SetIterationTime(importSeconds);
        state.counters["files"] = files;
    }
}

#ifdef ORBILO_SCAN_BENCH_MEMORY
BENCHMARK(BM_ScanMemory)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
#else
BENCHMARK(BM_ImportLibrary)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
#endif

} // namespace

int main(int argc, char** argv)
{
    // The library, its stores and its thumbnails live in the run's own folder.
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(variable, QFile::encodeName(benchFolder().filePath(QString::fromLatin1(variable))));
    // The scan shows its progress bar: widgets without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The database library as the application sets it up before any
    // connection: connections of one thread each, no allocation statistics.
    HubrixProgram::configureDatabaseLibrary();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    return status;
}
