// The first 200 cells of a 10,000-photo grid given their pictures from the
// thumbnail cache's files (memory emptied before each round, so every
// picture is read from disk, warm file-system caches) beside 200 bare
// QImageReader reads of the same files, in the same run. Wall time.
// Counters: ours_ms, bare_ms and ratio = ours / bare (goal at most 1.5).
#include "QVImageView.h"
#include "QVThumbnailCache.h"

#include <QImageReader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kPhotos = 10000;
constexpr int kCells = 200;

struct Fixture
{
    QTemporaryDir home;
    QStringList ids;

    Fixture()
    {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, home.path().toUtf8());
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        QImage picture(160, 160, QImage::Format_RGB32);
        for (int n = 0; n < kPhotos; ++n) {
            const QString id = QStringLiteral("%1-4f2a-11ee-9c1b-%2").arg(n, 8, 16, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0'));
            // A gradient per photo, so the files are of a photo's size.
            for (int y = 0; y < 160; ++y) {
                auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 0; x < 160; ++x)
                    line[x] = qRgb((x + n) % 256, (y * 3 + n) % 256, (x * y + n) % 256);
            }
            cache->addThumbnail(picture, id, 1);
            ids.append(id);
        }
        cache->waitForWrites();
    }
};

double wallSeconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ThumbnailCells(benchmark::State& state)
{
    static Fixture f;
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    std::vector<std::unique_ptr<QVImageView>> cells;
    for (int n = 0; n < kCells; ++n)
        cells.push_back(std::make_unique<QVImageView>());
    const QImage placeholder = QVThumbnailCache::defaultThumbnail4PVBigSquare();
    for (auto _ : state) {
        int read = 0;
        const double bare = wallSeconds([&] {
            for (int n = 0; n < kCells; ++n) {
                QImageReader reader(QVThumbnailCache::thumbnailFilePathByMediaUUID(f.ids.at(n), 1));
                read += !reader.read().isNull();
            }
        });
        cache->cache().resetCache();
        const double ours = wallSeconds([&] {
            for (int n = 0; n < kCells; ++n)
                cells[n]->asyncLoadThumbnailByMediaUUID(f.ids.at(n), 1, 0);
        });
        int shown = 0;
        for (const auto& cell : cells)
            shown += cell->pixmap().size() == QSize(160, 160) && cell->pixmap().toImage() != placeholder;
        if (read != kCells || shown != kCells)
            state.SkipWithError("a cell or a read missed its picture");
        state.counters["ours_ms"] = ours * 1000;
        state.counters["bare_ms"] = bare * 1000;
        state.counters["ratio"] = ours / bare;
    }
    cache->terminateLoadThumbnailOperations();
}
BENCHMARK(BM_ThumbnailCells)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
