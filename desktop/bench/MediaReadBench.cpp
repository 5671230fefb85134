// The metadata reader over 2,000 songs and 2,000 photos, each corpus beside
// the bare library reads of the same files in the same run: TagLib's tags
// and audio properties for songs, libexif's EXIF block for photos. Counters:
// ours_files/s, bare_files/s and ratio = ours / bare (goal: 0.5 or more).
// Our figure includes everything a library scan waits for: the file's
// attributes, the thumbnail check or the song's 160 × 160 thumbnail, the
// record. A photo's thumbnail is made and written on the thumbnail cache's
// queue; draining that queue is timed apart (read_ratio leaves it out,
// ratio_with_writes counts it as ours). For photos a third figure,
// floor_files/s with ratio_to_floor, measures the thumbnail alone as a plain
// program makes it with libexif and Qt (the EXIF block's own thumbnail when
// the photo has one, else a scaled decode; the crop, a JPEG file), the work
// no metadata baseline does. A photo's ratio is of the whole job on each side:
// the bare reads and that thumbnail ÷ our reads and the drain of the
// queue. A song's ratio is of the reads.
#include "BenchMain.h"
#include "MediaFixtures.h"

#include "PCMediaData.h"
#include "QVThumbnailCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <libexif/exif-data.h>
#include <taglib/fileref.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

constexpr int corpusSize = 2000;

QTemporaryDir& corpusFolder()
{
    static QTemporaryDir folder;
    return folder;
}

QStringList makeSongs()
{
    const QString folder = corpusFolder().filePath(QStringLiteral("songs"));
    QDir().mkpath(folder);
    const QString model = folder + QStringLiteral("/model.mp3");
    if (!MediaFixtures::makeMp3(model, 2.0))
        return {};
    QStringList paths;
    for (int i = 0; i < corpusSize; ++i) {
        const QString path = folder + QStringLiteral("/song%1.mp3").arg(i);
        QFile::copy(model, path);
        TagLib::MPEG::File file(QFile::encodeName(path).constData());
        TagLib::Tag* tag = file.tag();
        tag->setTitle(TagLib::String(QStringLiteral("Song %1").arg(i).toStdString(), TagLib::String::UTF8));
        tag->setArtist(TagLib::String(QStringLiteral("Artist %1").arg(i % 40).toStdString(), TagLib::String::UTF8));
        tag->setAlbum(TagLib::String(QStringLiteral("Album %1").arg(i % 150).toStdString(), TagLib::String::UTF8));
        tag->setGenre("Pop");
        tag->setYear(1990 + i % 30);
        tag->setTrack(1 + i % 12);
        file.save();
        paths.append(path);
    }
    return paths;
}

// Photos as a phone camera writes them: 4032 × 3024 pixels with an EXIF
// block holding the date, the position, the orientation and, unless
// withoutThumbnail, a 160 × 120 thumbnail of the picture.
QStringList makePhotos(bool withThumbnail)
{
    const QString folder = corpusFolder().filePath(withThumbnail ? QStringLiteral("photos") : QStringLiteral("bare"));
    QDir().mkpath(folder);
    const QString model = folder + QStringLiteral("/model.jpg");
    const QString thumbnail = folder + QStringLiteral("/thumbnail.jpg");
    QStringList tags = {"-DateTimeOriginal=2016:04:10 12:00:00", "-Make=Zelto", "-Model=Z1", "-Orientation#=1",
                        "-GPSLatitude=10", "-GPSLatitudeRef=S", "-GPSLongitude=3", "-GPSLongitudeRef=E"};
    if (withThumbnail)
        tags.append(QStringLiteral("-ThumbnailImage<=") + thumbnail);
    if (!MediaFixtures::saveImage(MediaFixtures::fourColours(4032, 3024), model)
        || !MediaFixtures::saveImage(MediaFixtures::fourColours(160, 120), thumbnail)
        || !MediaFixtures::exiftool(model, tags))
        return {};
    QStringList paths;
    for (int i = 0; i < corpusSize; ++i) {
        const QString path = folder + QStringLiteral("/photo%1.jpg").arg(i);
        QFile::copy(model, path);
        paths.append(path);
    }
    return paths;
}

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

int bareTagLib(const QString& path)
{
    TagLib::FileRef file(QFile::encodeName(path).constData(), true, TagLib::AudioProperties::Average);
    if (file.isNull() || !file.tag() || !file.audioProperties())
        return 0;
    const TagLib::Tag* tag = file.tag();
    return int(tag->title().size() + tag->artist().size() + tag->album().size() + tag->genre().size() + tag->year()
               + tag->track() + file.audioProperties()->length() + file.audioProperties()->bitrate());
}

int bareLibexif(const QString& path)
{
    ExifData* exif = exif_data_new_from_file(QFile::encodeName(path).constData());
    if (!exif)
        return 0;
    int found = 0;
    for (const auto& [ifd, tag] : {std::pair{EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL},
                                   std::pair{EXIF_IFD_GPS, ExifTag(EXIF_TAG_GPS_LATITUDE)},
                                   std::pair{EXIF_IFD_GPS, ExifTag(EXIF_TAG_GPS_LONGITUDE)}})
        found += exif_content_get_entry(exif->ifd[ifd], tag) != nullptr;
    exif_data_unref(exif);
    return found;
}

int thumbnailFloor(const QString& path)
{
    QImage picture;
    if (ExifData* exif = exif_data_new_from_file(QFile::encodeName(path).constData())) {
        if (exif->data && exif->size > 0)
            picture = QImage::fromData(exif->data, int(exif->size));
        exif_data_unref(exif);
    }
    if (picture.isNull()) {
        QImageReader reader(path);
        reader.setScaledSize(QSize(213, 160));
        picture = reader.read();
    }
    const QImage scaled = picture.scaled(QSize(160, 160), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage thumbnail = scaled.copy((scaled.width() - 160) / 2, 0, 160, 160);
    const QString target = corpusFolder().filePath(QStringLiteral("floor.jpg"));
    return thumbnail.save(target, "JPEG") ? 1 : 0;
}

template<class Bare>
void compare(benchmark::State& state, const QStringList& paths, Bare bare, int (*floor)(const QString&) = nullptr)
{
    if (paths.size() != corpusSize) {
        state.SkipWithError("cannot make the corpus");
        return;
    }
    const auto reader = PCMediaData::sharedPCMediaData();
    double oursTotal = 0;
    double bareTotal = 0;
    double floorTotal = 0;
    double writesTotal = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int stored = 0;
        for (int i = 0; i < paths.size(); ++i) {
            reader->readMediaData(QStringLiteral("BENCH%1").arg(i), paths[i]);
            // The cache is emptied long before a path comes round again:
            // a record under this path is this read's.
            stored += reader->cachedRecord(paths[i]) != nullptr;
        }
        const auto middle = std::chrono::steady_clock::now();
        // Photos' thumbnails are made and written in the background, off the
        // reading thread; their drain is measured on its own.
        QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
        const auto written = std::chrono::steady_clock::now();
        writesTotal += seconds(written - middle);
        int found = 0;
        const auto bareStart = std::chrono::steady_clock::now();
        for (const QString& path : paths)
            found += bare(path) > 0;
        const auto end = std::chrono::steady_clock::now();
        for (const QString& path : floor ? paths : QStringList())
            found += floor(path) > 0 ? 0 : -1;
        floorTotal += seconds(std::chrono::steady_clock::now() - end);
        if (!orbilo_bench::sameWork(state, "files read, ours against the bare reads", stored, found, corpusSize))
            return;
        state.SetIterationTime(seconds(middle - start));
        oursTotal += seconds(middle - start);
        bareTotal += seconds(end - bareStart);
    }
    const double files = double(corpusSize) * double(state.iterations());
    state.SetItemsProcessed(int64_t(files));
    state.counters["ours_files/s"] = files / oursTotal;
    state.counters["bare_files/s"] = files / bareTotal;
    state.counters["read_ratio"] = bareTotal / oursTotal;
    state.counters["ratio_with_writes"] = bareTotal / (oursTotal + writesTotal);
    state.counters["writes_ms"] = writesTotal * 1000 / double(state.iterations());
    state.counters["ratio"] = floor ? (bareTotal + floorTotal) / (oursTotal + writesTotal) : bareTotal / oursTotal;
    if (floor) {
        state.counters["floor_files/s"] = files / floorTotal;
        state.counters["ratio_to_floor"] = floorTotal / oursTotal;
    }
}

void BM_ReadSongs(benchmark::State& state)
{
    static const QStringList songs = makeSongs();
    compare(state, songs, bareTagLib);
}
BENCHMARK(BM_ReadSongs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadPhotos(benchmark::State& state)
{
    static const QStringList photos = makePhotos(true);
    compare(state, photos, bareLibexif, thumbnailFloor);
}
BENCHMARK(BM_ReadPhotos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadPhotosWithoutExifThumbnail(benchmark::State& state)
{
    static const QStringList photos = makePhotos(false);
    compare(state, photos, bareLibexif, thumbnailFloor);
}
BENCHMARK(BM_ReadPhotosWithoutExifThumbnail)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Thumbnails go to a cache folder of the run's own.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(corpusFolder().filePath(QStringLiteral("cache"))));
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int status = orbilo_bench::runSelected();
    benchmark::Shutdown();
    return status;
}
