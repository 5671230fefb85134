// The thumbnail cache's loads and the image view that shows them: pictures
// made from the files of real library records, reported on the asker's
// thread, cancelled, terminated, and shown by the view.
#include "EventLibraryGenerator.h"
#include "MediaFixtures.h"
#include "OBLMainThread.h"
#include "OBLTemporaryHome.h"
#include "PCCoreDataMgr.h"
#include "QVImageView.h"
#include "QVThumbnailCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Failure guard of every wait for an event.
constexpr auto guard = std::chrono::minutes(5);

// Runs the main thread's queued work until the condition holds.
bool waitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + guard;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        OBLMainThread::runPending();
    }
    return true;
}

// Every report reaches the main thread's queue before this returns.
void flushReports(QVThumbnailCache& cache)
{
    cache.terminateLoadThumbnailOperations();
    QCoreApplication::sendPostedEvents();
    OBLMainThread::runPending();
}

bool reddish(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool greenish(QRgb pixel)
{
    return qGreen(pixel) > 200 && qRed(pixel) < 60 && qBlue(pixel) < 60;
}

// What the askers were called with, and on which thread.
struct Reports
{
    struct Report
    {
        QString id;
        QThread* thread = nullptr;
        QImage image;
    };

    QVThumbnailCache::ThumbnailLoaded asker(const QString& id)
    {
        return [this, id](const QImage& image) {
            const std::scoped_lock lock(mutex);
            list.push_back({id, QThread::currentThread(), image});
            changed.notify_all();
        };
    }
    QStringList ids()
    {
        const std::scoped_lock lock(mutex);
        QStringList ids;
        for (const Report& report : list)
            ids.append(report.id);
        return ids;
    }
    bool has(const QString& id) { return ids().contains(id); }
    Report first(const QString& id)
    {
        const std::scoped_lock lock(mutex);
        for (const Report& report : list) {
            if (report.id == id)
                return report;
        }
        return {};
    }
    // For askers on other threads.
    bool waitFor(const QString& id)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, guard, [&] {
            return std::any_of(list.begin(), list.end(), [&](const Report& report) { return report.id == id; });
        });
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Report> list;
};

// A maker in place of the library's files while it lives: each call is
// told apart by its ID, waits until the test lets it go (or, with
// holdUntilCancelled, until its load is cancelled), and gives a small blue
// picture. At its end the lane is let go and drained first.
class HeldMaker
{
public:
    explicit HeldMaker(std::shared_ptr<QVThumbnailCache> cache, bool holdUntilCancelled = false)
        : m_cache(std::move(cache)), m_holdUntilCancelled(holdUntilCancelled)
    {
        m_cache->setThumbnailMaker(maker());
    }
    ~HeldMaker()
    {
        open();
        m_cache->terminateLoadThumbnailOperations();
        m_cache->setThumbnailMaker({});
    }
    HeldMaker(const HeldMaker&) = delete;
    HeldMaker& operator=(const HeldMaker&) = delete;

    QVThumbnailCache::ThumbnailMaker maker()
    {
        return [this](const QVThumbnailCache::LoadRequest& request) {
            std::unique_lock lock(m_mutex);
            m_entered.append(request.mediaUUID);
            m_changed.notify_all();
            const auto end = std::chrono::steady_clock::now() + guard;
            while (!(m_holdUntilCancelled ? request.cancelled() : m_open) && std::chrono::steady_clock::now() < end)
                m_changed.wait_for(lock, std::chrono::milliseconds(2));
            m_left.append(request.mediaUUID);
            m_changed.notify_all();
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            return picture;
        };
    }
    void open()
    {
        const std::scoped_lock lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool waitEntered(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, guard, [&] { return m_entered.size() >= count; });
    }
    bool waitLeft(const QString& id)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, guard, [&] { return m_left.contains(id); });
    }
    QStringList entered()
    {
        const std::scoped_lock lock(m_mutex);
        return m_entered;
    }

private:
    std::shared_ptr<QVThumbnailCache> m_cache;
    const bool m_holdUntilCancelled;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    QStringList m_entered;
    QStringList m_left;
};

class thumbnailLoads : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        pictures = homePath() + QStringLiteral("/Pictures");
        QDir().mkpath(pictures);
        cache = QVThumbnailCache::sharedQVThumbnailCache();
    }
    // A load still running, or its picture still being written, would make
    // the cache's folder again inside the home being removed.
    void TearDown() override
    {
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        OBLHomeTest::TearDown();
    }

    // A red photo (or a video) on disk with its library record.
    QString addMedia(const QString& id, bool video = false)
    {
        EventLibraryGenerator generator(pictures);
        EventLibraryGenerator::Shot shot =
            generator.shot(id, EventLibraryGenerator::utc(2024, 5, 1, 12, 0), std::nullopt, std::nullopt,
                           pictures + QLatin1Char('/') + id + (video ? QStringLiteral(".mp4") : QStringLiteral(".jpg")));
        if (video) {
            shot.mediaClass = EventLibraryGenerator::movieClass;
            EXPECT_TRUE(MediaFixtures::makeVideo(shot.path, 320, 240, 10));
        } else {
            QImage red(400, 300, QImage::Format_RGB32);
            red.fill(Qt::red);
            EXPECT_TRUE(MediaFixtures::saveImage(red, shot.path));
        }
        EXPECT_TRUE(EventLibraryGenerator::add({shot}));
        return id;
    }

    QString pictures;
    std::shared_ptr<QVThumbnailCache> cache;
    Reports reports;
};

} // namespace

// The asker's object lives on a thread of its own: the report comes there,
// with the picture made from the file at the type's size, and the cache
// answers it at once afterwards.
TEST_F(thumbnailLoads, aLoadReportsOnTheAskersThreadWithTheMadePictureAndKeepsIt)
{
    struct Case
    {
        const char* id;
        bool video;
        int type;
        QSize size;
    };
    const Case cases[] = {
        {"photo-big", false, 1, {160, 160}},
        {"photo-poster", false, 2, {240, 80}},
        {"video-big", true, 1, {160, 160}},
    };
    QThread thread;
    thread.start();
    auto context = std::make_unique<QObject>();
    context->moveToThread(&thread);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = addMedia(QString::fromLatin1(c.id), c.video);
        const QImage answer = cache->queryThumbnailByMediaUUID(id, c.type, 0, context.get(), reports.asker(id));
        EXPECT_EQ(answer, QVThumbnailCache::defaultThumbnail4PVBigSquare());
        ASSERT_TRUE(reports.waitFor(id));
        const Reports::Report report = reports.first(id);
        EXPECT_EQ(report.thread, &thread);
        EXPECT_EQ(report.image.size(), c.size);
        if (!c.video) {
            EXPECT_TRUE(reddish(report.image.pixel(c.size.width() / 2, c.size.height() / 2)));
        }

        const QImage again = cache->queryThumbnailByMediaUUID(id, c.type, 0, context.get(), reports.asker(id));
        EXPECT_EQ(again.size(), c.size);
        EXPECT_NE(again, QVThumbnailCache::defaultThumbnail4PVBigSquare());
    }
    thread.quit();
    thread.wait();
    // Answered from the cache: no second load reported.
    EXPECT_EQ(reports.ids().size(), int(std::size(cases)));
}

TEST_F(thumbnailLoads, validityIsTheBigSquareFileOfTheID)
{
    addMedia(QStringLiteral("loaded"));
    QObject context;
    cache->queryThumbnailByMediaUUID(QStringLiteral("loaded"), 1, 0, &context, reports.asker(QStringLiteral("loaded")));
    ASSERT_TRUE(waitFor([&] { return reports.has(QStringLiteral("loaded")); }));
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(Qt::green);
    ASSERT_TRUE(cache->addThumbnail(small, QStringLiteral("smallOnly"), 0));
    cache->waitForWrites();

    const std::pair<const char*, bool> table[] = {
        {"", false}, {"missing", false}, {"smallOnly", false}, {"loaded", true}};
    for (const auto& [id, valid] : table)
        EXPECT_EQ(cache->isThumbnailVaild(QString::fromLatin1(id)), valid) << id;
}

TEST_F(thumbnailLoads, defaultPicturesComeAtTheirSizes)
{
    const QImage poster = QVThumbnailCache::defaultThumbnail4Poster();
    const QImage photoAndVideo = QVThumbnailCache::defaultThumbnail4PVBigSquare();
    EXPECT_EQ(poster.size(), QSize(240, 80));
    EXPECT_EQ(photoAndVideo.size(), QSize(160, 160));
    // Asked without a way back, the cache answers the default and loads nothing.
    EXPECT_EQ(cache->queryThumbnailByMediaUUID(QStringLiteral("unknown"), 2, 2, nullptr, {}), poster);
    EXPECT_EQ(cache->queryThumbnailByMediaUUID(QStringLiteral("unknown"), 1, 0, nullptr, {}), photoAndVideo);
    EXPECT_TRUE(cache->queryThumbnailByMediaUUID(QString(), 1, 0, nullptr, {}).isNull());
}

// Two loads hold both lanes, two more wait behind them; one of each kind is
// cancelled, and the context of another goes: only the rest report.
TEST_F(thumbnailLoads, cancelledLoadsAndGoneContextsReportNothing)
{
    HeldMaker held(cache);
    QObject context;
    auto goneContext = std::make_unique<QObject>();
    cache->queryThumbnailByMediaUUID(QStringLiteral("run-1"), 1, 0, &context, reports.asker(QStringLiteral("run-1")));
    cache->queryThumbnailByMediaUUID(QStringLiteral("run-2"), 1, 0, &context, reports.asker(QStringLiteral("run-2")));
    ASSERT_TRUE(held.waitEntered(2));
    for (const char* id : {"wait-1", "wait-2", "gone", "kept"})
        cache->queryThumbnailByMediaUUID(QString::fromLatin1(id), 1, 0,
                                         QLatin1String(id) == QLatin1String("gone") ? goneContext.get() : &context,
                                         reports.asker(QString::fromLatin1(id)));
    // A second asker of a waiting load joins it.
    cache->queryThumbnailByMediaUUID(QStringLiteral("kept"), 1, 0, &context, reports.asker(QStringLiteral("kept-too")));

    const QString runningCancelled = held.entered().first();
    cache->cancelLoadThumbnailByMediaUUID(runningCancelled);
    cache->cancelLoadThumbnailByMediaUUID(QStringLiteral("wait-1"));
    goneContext.reset();
    held.open();
    const QString runningKept = runningCancelled == QLatin1String("run-1") ? QStringLiteral("run-2") : QStringLiteral("run-1");
    ASSERT_TRUE(waitFor([&] {
        return reports.has(runningKept) && reports.has(QStringLiteral("wait-2")) && reports.has(QStringLiteral("kept"))
               && reports.has(QStringLiteral("kept-too"));
    }));
    ASSERT_TRUE(held.waitLeft(QStringLiteral("gone")));
    ASSERT_TRUE(held.waitLeft(runningCancelled));
    flushReports(*cache);

    QStringList reported = reports.ids();
    reported.sort();
    QStringList expected{runningKept, QStringLiteral("wait-2"), QStringLiteral("kept"), QStringLiteral("kept-too")};
    expected.sort();
    EXPECT_EQ(reported, expected);
    EXPECT_FALSE(held.entered().contains(QStringLiteral("wait-1")));
    // One load for both askers of "kept".
    EXPECT_EQ(held.entered().count(QStringLiteral("kept")), 1);
}

// Terminated on the main thread while two loads are being made (and finish
// their pictures once cancelled) and three wait: it returns, nothing reports
// afterwards, and the lane takes new loads.
TEST_F(thumbnailLoads, terminateOnTheMainThreadReturnsAndNothingReportsAfter)
{
    HeldMaker held(cache, true);
    QObject context;
    const QStringList ids{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                          QStringLiteral("e")};
    for (const QString& id : ids) {
        cache->queryThumbnailByMediaUUID(id, 1, 0, &context, reports.asker(id));
        if (id == QLatin1String("b")) {
            ASSERT_TRUE(held.waitEntered(2));
        }
    }
    cache->terminateLoadThumbnailOperations();
    QCoreApplication::sendPostedEvents();
    OBLMainThread::runPending();
    EXPECT_TRUE(reports.ids().isEmpty());
    EXPECT_EQ(held.entered().size(), 2);

    cache->setThumbnailMaker({});
    addMedia(QStringLiteral("after"));
    cache->queryThumbnailByMediaUUID(QStringLiteral("after"), 1, 0, &context, reports.asker(QStringLiteral("after")));
    ASSERT_TRUE(waitFor([&] { return reports.has(QStringLiteral("after")); }));
    EXPECT_EQ(reports.ids(), QStringList{QStringLiteral("after")});
}

// A picture stored or removed while a load made the old one stays as the
// library left it: the load reports its picture but does not keep it.
TEST_F(thumbnailLoads, aLoadDoesNotKeepItsPictureOverAReplacementOrRemoval)
{
    QImage green(160, 160, QImage::Format_RGB32);
    green.fill(Qt::green);
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced);
        const QString id = replaced ? QStringLiteral("replaced") : QStringLiteral("removed");
        HeldMaker held(cache);
        QObject context;
        cache->queryThumbnailByMediaUUID(id, 1, 0, &context, reports.asker(id));
        ASSERT_TRUE(held.waitEntered(1));
        if (replaced) {
            ASSERT_TRUE(cache->syncAddThumbnail(green, id, 1));
        } else {
            cache->removeThumbnailByMediaUUIDs({id});
        }
        held.open();
        ASSERT_TRUE(waitFor([&] { return reports.has(id); }));
        cache->waitForWrites();
        const QImage kept = cache->thumbnailForMediaUUID(id, 1);
        if (replaced) {
            EXPECT_TRUE(greenish(kept.pixel(80, 80)));
        } else {
            EXPECT_TRUE(kept.isNull());
        }
    }
}

// The view shows the default picture at once and the loaded one after; a
// view asked for another picture, or given one, meanwhile keeps that one.
TEST_F(thumbnailLoads, theImageViewShowsTheDefaultThenTheLoadedPicture)
{
    addMedia(QStringLiteral("shown"));
    QVImageView view;
    const auto centre = [&] { return view.pixmap().toImage().pixel(80, 80); };
    ASSERT_TRUE(view.asyncLoadThumbnailByMediaUUID(QStringLiteral("shown"), 1, 0));
    EXPECT_EQ(centre(), QVThumbnailCache::defaultThumbnail4PVBigSquare().pixel(80, 80));
    ASSERT_TRUE(waitFor([&] { return reddish(centre()); }));
    EXPECT_FALSE(view.asyncLoadThumbnailByMediaUUID(QString(), 1, 0));

    // Both lanes held, so that the view's load waits and the asker below
    // joins it; the view then asks for a cached picture, or is given one.
    QImage given(160, 160, QImage::Format_RGB32);
    given.fill(Qt::red);
    for (const bool givenOne : {false, true}) {
        SCOPED_TRACE(givenOne);
        const QString late = givenOne ? QStringLiteral("late-given") : QStringLiteral("late-asked");
        HeldMaker held(cache);
        QObject context;
        for (const QString& id : {late + QStringLiteral("-x"), late + QStringLiteral("-y")})
            cache->queryThumbnailByMediaUUID(id, 1, 0, &context, reports.asker(id));
        ASSERT_TRUE(held.waitEntered(2));
        view.asyncLoadThumbnailByMediaUUID(late, 1, 0);
        cache->queryThumbnailByMediaUUID(late, 1, 0, &view, reports.asker(late));
        if (givenOne) {
            view.refreshByImage(given);
        } else {
            view.asyncLoadThumbnailByMediaUUID(QStringLiteral("shown"), 1, 0);
        }
        EXPECT_TRUE(reddish(centre()));
        held.open();
        // Reported to the view before this asker, which asked after it.
        ASSERT_TRUE(waitFor([&] { return reports.has(late); }));
        EXPECT_TRUE(reddish(centre()));
    }
}

TEST_F(thumbnailLoads, aCustomLoadShowsTheFilesPictureWithinTheViewAndTheView)
{
    addMedia(QStringLiteral("custom"));
    QVImageView view;
    view.resize(50, 40);
    view.hide();
    view.asyncLoadCustomThumbnailByMediaUUID(QStringLiteral("custom"));
    ASSERT_TRUE(waitFor([&] { return !view.isHidden(); }));
    const QImage shown = view.pixmap().toImage();
    EXPECT_LE(shown.width(), 50);
    EXPECT_LE(shown.height(), 40);
    EXPECT_TRUE(reddish(shown.pixel(shown.width() / 2, shown.height() / 2)));
    // Not kept: the next custom load makes it again.
    EXPECT_FALSE(QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("custom"), 4)));
}

TEST_F(thumbnailLoads, refreshByImageFromAWorkerShowsOnTheMainThread)
{
    class RecordingView : public QVImageView
    {
    public:
        void setImage(const QPixmap& image) override
        {
            thread = QThread::currentThread();
            QVImageView::setImage(image);
        }
        QThread* thread = nullptr;
    };
    RecordingView view;
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(Qt::green);
    std::thread worker([&] { view.refreshByImage(green); });
    worker.join();
    ASSERT_TRUE(waitFor([&] { return view.thread != nullptr; }));
    EXPECT_EQ(view.thread, QCoreApplication::instance()->thread());
    EXPECT_EQ(view.pixmap().toImage().pixel(5, 5), green.pixel(5, 5));
}
