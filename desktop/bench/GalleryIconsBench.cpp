// The icons page's read of one album of 10,000 items (photos, with a burst
// of five and a video in every hundred), beside the same member fetch and
// grouping without building entries, in the same run: the first batch
// (after 33 items) and the end each beside that baseline. Counters:
// first_ms, end_ms, bare_ms (the best of seven runs, wall time from the
// query to the report) and first_ratio, end_ratio (goal: at most 1.5).
#include "OBLSingleton.h"
#include "PCCoreDataMgr.h"
#include "PCGalleryContent.h"
#include "PCGalleryGroupForArray.h"
#include "PCMediaDatabase.h"
#include "PCMediaFields.h"
#include "QVAlbumIconsCVDataSource.h"
#include "QVCollectionViewDataSource.h"
#include "QVPVMediaContent.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

constexpr int kItems = 10'000;
constexpr int kRuns = 7;
const QString kAlbum = QStringLiteral("ALBUM-ICONS");

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double best(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

QString itemID(int item)
{
    static const QUuid space = QUuid::fromString(QStringLiteral("{0B0E9F1C-3F7B-4D41-9A4E-6C3D1F2A8B11}"));
    return QUuid::createUuidV5(space, QString::number(item)).toString(QUuid::WithoutBraces).toUpper();
}

// In every hundred: a burst of five shots, one video, the rest photos; names
// out of ID order, so that the order by name is work of its own.
QString itemName(int item)
{
    const int hundred = item / 100;
    const int within = item % 100;
    if (within < 5)
        return within == 0 ? QStringLiteral("IMAG%1_BURST001_COVER.jpg").arg(hundred, 4, 10, QLatin1Char('0'))
                           : QStringLiteral("IMAG%1_BURST%2.jpg")
                                 .arg(hundred, 4, 10, QLatin1Char('0'))
                                 .arg(within + 1, 3, 10, QLatin1Char('0'));
    if (within == 5)
        return QStringLiteral("VID_%1.mp4").arg(hundred, 4, 10, QLatin1Char('0'));
    return QStringLiteral("img_%1.jpg").arg((item * 7919) % 100'000, 6, 10, QLatin1Char('0'));
}

void fillAlbum()
{
    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    const auto media = PCMediaDatabase::sharedPCMediaDatabase();
    media->beginTransaction();
    for (int item = 0; item < kItems; ++item) {
        const QString name = itemName(item);
        const bool video = name.endsWith(QLatin1String(".mp4"));
        PCMediaFields fields;
        fields.mediaID = itemID(item);
        fields.mediaName = name;
        fields.mediaPath = QStringLiteral("/pictures/album/") + name;
        fields.mediaClass = video ? QStringLiteral("object.item.videoItem.movie")
                                  : QStringLiteral("object.item.imageItem.photo");
        fields.mediaType = video ? 0 : 2;
        fields.mediaDate = QDateTime::fromSecsSinceEpoch(1'600'000'000 + item, Qt::UTC);
        fields.mediaOriginalDate = QDateTime::fromSecsSinceEpoch(1'600'000'000 + item, Qt::UTC);
        fields.mediaParentID = PCMediaDatabase::defaultRootID;
        fields.mediaRootID = PCMediaDatabase::defaultRootID;
        store->insertNewObject(fields);
        media->insertPhotoAlbumIDs(itemID(item), name, kAlbum);
    }
    media->commit();
    store->save(nullptr, nullptr);
}

class TimingObserver : public QVCollectionViewDataSourceObserver
{
public:
    void queryResultUpdated(QVCollectionViewDataSource*) override
    {
        const std::scoped_lock lock(m_mutex);
        if (!m_first)
            m_first = Clock::now();
    }
    void queryEnded(QVCollectionViewDataSource*) override
    {
        const std::scoped_lock lock(m_mutex);
        m_end = Clock::now();
        m_changed.notify_all();
    }
    std::pair<Clock::time_point, Clock::time_point> waitForEnd()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_end.has_value(); });
        return {m_first.value_or(*m_end), *m_end};
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Clock::time_point> m_first;
    std::optional<Clock::time_point> m_end;
};

// The members fetched and grouped as the read does, no entry built.
double bareRead()
{
    const Clock::time_point started = Clock::now();
    {
        // Freed inside the timing, as the read frees its own before it ends.
        const auto members = QVAlbumIconsCVDataSource::fetchMembers({kAlbum}, [] { return false; });
        const PCGalleryContentList items = PCGalleryGroupForArray::galleryGroupWithMediaFiles(members.files);
        benchmark::DoNotOptimize(items.size());
    }
    return msBetween(started, Clock::now());
}

qsizetype expectedIcons()
{
    // Per hundred: one burst, one video, 94 photos.
    return qsizetype(kItems / 100) * 96;
}

std::pair<double, double> iconsRead()
{
    auto source = std::make_shared<QVAlbumIconsCVDataSource>();
    source->setAlbumUUIDs({kAlbum});
    TimingObserver observer;
    source->setObserver(&observer);
    const Clock::time_point started = Clock::now();
    source->query();
    const auto [first, end] = observer.waitForEnd();
    source->setObserver(nullptr);
    if (source->pvMediaContents().size() != expectedIcons())
        qFatal("the read found %lld icons", qlonglong(source->pvMediaContents().size()));
    return {msBetween(started, first), msBetween(started, end)};
}

void BM_IconsRead(benchmark::State& state)
{
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toUtf8());
    OBLSingletons::destroyAll();
    fillAlbum();
    // Both sides once before measuring: the store's pages are read in.
    bareRead();
    iconsRead();
    for (auto _ : state) {
        std::vector<double> first, end, bare;
        for (int run = 0; run < kRuns; ++run) {
            bare.push_back(bareRead());
            const auto [oursFirst, oursEnd] = iconsRead();
            first.push_back(oursFirst);
            end.push_back(oursEnd);
        }
        state.counters["first_ms"] = best(first);
        state.counters["end_ms"] = best(end);
        state.counters["bare_ms"] = best(bare);
        state.counters["first_ratio"] = best(first) / best(bare);
        state.counters["end_ratio"] = best(end) / best(bare);
    }
    OBLSingletons::destroyAll();
}
BENCHMARK(BM_IconsRead)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
