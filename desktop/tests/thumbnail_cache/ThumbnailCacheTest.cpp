// The thumbnail cache's memory, files, default pictures and callbacks, with
// pictures made in-process by a maker the test holds.
#include "DCInMemStackCache.h"
#include "OBLMainThread.h"
#include "OBLTemporaryHome.h"
#include "QVThumbnailCache.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr auto guard = std::chrono::minutes(5);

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

QImage filled(QRgb colour, const QSize& size = {160, 160})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Makes every picture 200 x 100 in green, counting its calls; while closed
// it waits until opened or (with untilCancelled) until its load is cancelled.
class Maker
{
public:
    explicit Maker(std::shared_ptr<QVThumbnailCache> cache, bool closed = false)
        : m_cache(std::move(cache)), m_open(!closed)
    {
        m_cache->setThumbnailMaker([this](const QVThumbnailCache::LoadRequest& request) {
            std::unique_lock lock(m_mutex);
            ++m_calls;
            m_entered.append(request.mediaUUID);
            m_changed.notify_all();
            const auto end = std::chrono::steady_clock::now() + guard;
            while (!m_open && !request.cancelled() && std::chrono::steady_clock::now() < end)
                m_changed.wait_for(lock, std::chrono::milliseconds(2));
            return filled(qRgb(0, 255, 0), QSize(200, 100));
        });
    }
    ~Maker()
    {
        open();
        m_cache->terminateLoadThumbnailOperations();
        m_cache->setThumbnailMaker({});
    }
    void open()
    {
        const std::scoped_lock lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool waitEntered(const QString& id)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, guard, [&] { return m_entered.contains(id); });
    }
    int calls()
    {
        const std::scoped_lock lock(m_mutex);
        return m_calls;
    }

private:
    std::shared_ptr<QVThumbnailCache> m_cache;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open;
    int m_calls = 0;
    QStringList m_entered;
};

// What one asker was called with.
struct Answer
{
    std::mutex mutex;
    int calls = 0;
    QImage image;
    QThread* thread = nullptr;

    QVThumbnailCache::ThumbnailLoaded asker()
    {
        return [this](const QImage& loaded) {
            const std::scoped_lock lock(mutex);
            ++calls;
            image = loaded;
            thread = QThread::currentThread();
        };
    }
    int count()
    {
        const std::scoped_lock lock(mutex);
        return calls;
    }
};

class thumbnailCache : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        cache = QVThumbnailCache::sharedQVThumbnailCache();
    }
    void TearDown() override
    {
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        QCoreApplication::sendPostedEvents();
        OBLMainThread::runPending();
        OBLHomeTest::TearDown();
    }
    bool fileOf(const QString& id, int type)
    {
        const QString path = QVThumbnailCache::thumbnailFilePathByMediaUUID(id, type);
        return !path.isEmpty() && QFileInfo::exists(path);
    }
    bool inMemory(const QString& id, int type)
    {
        return !cache->cache().objectForKey(QVThumbnailCache::thumbnailUUIDByMediaUUID(id, type)).isNull();
    }
    // Loads the picture through the maker and waits for the callback.
    QImage load(const QString& id, int type, QObject& context)
    {
        Answer answer;
        cache->queryThumbnailByMediaUUID(id, type, 0, &context, answer.asker());
        EXPECT_TRUE(waitFor([&] { return answer.count() == 1; }));
        cache->waitForWrites();
        return answer.image;
    }

    std::shared_ptr<QVThumbnailCache> cache;
};

} // namespace

TEST_F(thumbnailCache, namesPathsAndDefaultPictures)
{
    const QString root = QVThumbnailCache::thumbnailCacheDirectory();
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_TRUE(root.endsWith(QStringLiteral("/ThumbnailCache")));
    EXPECT_EQ(QVThumbnailCache::thumbnailUUIDByMediaUUID(QStringLiteral("ab12"), 3), QStringLiteral("ab12_3"));
    EXPECT_TRUE(QVThumbnailCache::thumbnailUUIDByMediaUUID(QString(), 3).isEmpty());
    EXPECT_EQ(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("ab12"), 1), root + QStringLiteral("/ab/ab12_1.jpg"));
    EXPECT_EQ(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("x"), 1), root + QStringLiteral("/x/x_1.jpg"));
    for (const char* refused : {"", ".", "..", "a/b"})
        EXPECT_TRUE(QVThumbnailCache::thumbnailFilePathByMediaUUID(QString::fromLatin1(refused), 1).isEmpty()) << refused;

    const struct
    {
        int defaultType;
        QImage expected;
    } defaults[] = {
        {0, QVThumbnailCache::defaultThumbnail4PVBigSquare()},
        {1, QVThumbnailCache::defaultThumbnail4MusicBigSquare()},
        {2, QVThumbnailCache::defaultThumbnail4Poster()},
        {5, QImage()},
    };
    for (const auto& [defaultType, expected] : defaults) {
        const QImage answer = cache->queryThumbnailByMediaUUID(QStringLiteral("unknown"), 1, defaultType, nullptr, {});
        EXPECT_EQ(answer, expected) << defaultType;
    }
    EXPECT_EQ(QVThumbnailCache::defaultThumbnail4MusicBigSquare().size(), QSize(160, 160));
    EXPECT_NE(QVThumbnailCache::defaultThumbnail4MusicBigSquare(), QVThumbnailCache::defaultThumbnail4PVBigSquare());
}

// What each type keeps: memory for 0 to 3, files for 0 to 2, nothing for
// 4; an ID that cannot name a file is remembered all the same; a query with
// only a context or only a function loads nothing.
TEST_F(thumbnailCache, eachTypeKeepsItsPictureWhereItsTableSays)
{
    Maker maker(cache);
    QObject context;
    const struct
    {
        const char* id;
        int type;
        bool memory;
        bool file;
    } table[] = {
        {"small", 0, true, true}, {"big", 1, true, true}, {"poster", 2, true, true},
        {"preview", 3, true, false}, {"x", 1, true, true}, {"..", 1, true, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.id);
        const QString id = QString::fromLatin1(row.id);
        const QImage loaded = load(id, row.type, context);
        EXPECT_EQ(loaded.size(), QSize(200, 100));
        EXPECT_EQ(inMemory(id, row.type), row.memory);
        EXPECT_EQ(fileOf(id, row.type), row.file);
        // Answered from memory now, without another load.
        const int calls = maker.calls();
        Answer again;
        const QImage answer = cache->queryThumbnailByMediaUUID(id, row.type, 0, &context, again.asker());
        EXPECT_EQ(answer.size(), QSize(200, 100));
        EXPECT_EQ(maker.calls(), calls);
    }

    // Custom pictures are made each time and kept nowhere.
    for (int round = 1; round <= 2; ++round) {
        Answer custom;
        ASSERT_TRUE(cache->queryCustomThumbnailByMediaUUID(QStringLiteral("custom"), QSize(50, 50), &context,
                                                           custom.asker()));
        ASSERT_TRUE(waitFor([&] { return custom.count() == 1; }));
        EXPECT_FALSE(custom.image.isNull());
    }
    EXPECT_FALSE(inMemory(QStringLiteral("custom"), 4));
    EXPECT_FALSE(fileOf(QStringLiteral("custom"), 4));
    EXPECT_FALSE(cache->queryCustomThumbnailByMediaUUID(QStringLiteral("custom"), QSize(0, 0), &context, [](const QImage&) {}));

    const int calls = maker.calls();
    cache->queryThumbnailByMediaUUID(QStringLiteral("no-way-back"), 1, 0, &context, {});
    cache->queryThumbnailByMediaUUID(QStringLiteral("no-way-back"), 1, 0, nullptr, [](const QImage&) {});
    cache->terminateLoadThumbnailOperations();
    EXPECT_EQ(maker.calls(), calls);
    EXPECT_TRUE(cache->dictForLoadThumbnailOp().isEmpty());
}

// A replacement drops every type's file and memory entry before it writes
// its own file; a file written by the cache is JPEG of quality 60.
TEST_F(thumbnailCache, syncAddLeavesNoOtherTypesFileOrEntry)
{
    const QString id = QStringLiteral("replaced");
    for (const int type : {0, 1, 2})
        ASSERT_TRUE(cache->addThumbnail(filled(qRgb(255, 0, 0)), id, type));
    cache->waitForWrites();
    for (const int type : {0, 1, 2, 3})
        ASSERT_TRUE(cache->insertThumbnailToCache(filled(qRgb(255, 0, 0)), id, type));
    // Files and memory entries a stray writer left for types 3 and 4.
    for (const int type : {3, 4}) {
        QFile stray(QVThumbnailCache::thumbnailFilePathByMediaUUID(id, type));
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        stray.write("x");
    }

    const QImage blue = filled(qRgb(0, 0, 255));
    ASSERT_TRUE(cache->syncAddThumbnail(blue, id, 1));
    for (const int type : {0, 1, 2, 3, 4}) {
        EXPECT_EQ(fileOf(id, type), type == 1) << type;
        EXPECT_FALSE(inMemory(id, type)) << type;
    }
    QByteArray expected;
    QBuffer buffer(&expected);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(blue.save(&buffer, "JPEG", 60));
    QFile written(QVThumbnailCache::thumbnailFilePathByMediaUUID(id, 1));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), expected);

    EXPECT_FALSE(cache->insertThumbnailToCache(QImage(), id, 1));
    EXPECT_FALSE(cache->insertThumbnailToCache(blue, QString(), 1));
    cache->removeThumbnailByMediaUUIDs({id});
    EXPECT_FALSE(fileOf(id, 1));
    EXPECT_TRUE(cache->thumbnailForMediaUUID(id, 1).isNull());
}

// The writer's thread runs at the lowest priority, which a busy machine
// starves: a wait for the writes (the quit's) makes and writes what still
// waits on the waiting thread. Here the writer is held inside the first
// picture until the second is made, which only the waiting thread can do.
TEST_F(thumbnailCache, aWaitForTheWritesMakesWhatWaitsOnItsOwnThread)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool writerInside = false;
    bool released = false;
    std::thread::id madeOn;
    ASSERT_TRUE(cache->addPendingThumbnail(
        [&] {
            std::unique_lock lock(mutex);
            writerInside = true;
            changed.notify_all();
            // Guards against a hang only.
            changed.wait_for(lock, guard, [&] { return released; });
            return filled(qRgb(255, 0, 0));
        },
        QStringLiteral("busy"), 1));
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return writerInside; });
    }
    ASSERT_TRUE(cache->addPendingThumbnail(
        [&] {
            const std::scoped_lock lock(mutex);
            madeOn = std::this_thread::get_id();
            released = true;
            changed.notify_all();
            return filled(qRgb(0, 255, 0));
        },
        QStringLiteral("waiting"), 1));

    cache->waitForWrites();
    EXPECT_EQ(madeOn, std::this_thread::get_id());
    EXPECT_TRUE(fileOf(QStringLiteral("busy"), 1));
    EXPECT_TRUE(fileOf(QStringLiteral("waiting"), 1));
}

// The asker's object lives on a worker thread with its own event loop and
// the query is made there: the callback comes on that thread. The worker is
// a std::thread that Qt adopts, so that its start and join order what it
// shares with the test for the thread checker too.
TEST_F(thumbnailCache, aLoadQueuedFromAWorkerThreadCallsBackThere)
{
    Maker maker(cache);
    Answer answer;
    QThread* workerThread = nullptr;
    std::thread worker([&] {
        workerThread = QThread::currentThread();
        QObject context;
        QEventLoop loop;
        cache->queryThumbnailByMediaUUID(QStringLiteral("from-worker"), 1, 0, &context, answer.asker());
        const QDeadlineTimer guard(60000); // guards against a hang only
        while (answer.count() == 0 && !guard.hasExpired())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
    });
    worker.join();
    const std::scoped_lock lock(answer.mutex);
    ASSERT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.thread, workerThread);
    EXPECT_EQ(answer.image.size(), QSize(200, 100));
}

// Cancelled while waiting and while running: a custom asker is called back
// without a picture, once; a plain asker is not called, and a plain load
// cancelled once running still keeps what it made; an asker whose object is
// gone is not called. The load keys leave as loads end.
TEST_F(thumbnailCache, cancelsReportOnlyToCustomAskersAndKeysLeave)
{
    Maker maker(cache, true);
    QObject context;
    Answer running;
    Answer waitingCustom;
    Answer waitingPlain;
    Answer gone;
    auto goneContext = std::make_unique<QObject>();
    ASSERT_TRUE(cache->queryCustomThumbnailByMediaUUID(QStringLiteral("running"), QSize(40, 40), &context,
                                                       running.asker()));
    ASSERT_TRUE(maker.waitEntered(QStringLiteral("running")));
    // The second lane: held too, so the next ones wait.
    cache->queryThumbnailByMediaUUID(QStringLiteral("second"), 1, 0, &context, {});
    Answer second;
    cache->queryThumbnailByMediaUUID(QStringLiteral("second"), 1, 0, &context, second.asker());
    ASSERT_TRUE(maker.waitEntered(QStringLiteral("second")));
    ASSERT_TRUE(cache->queryCustomThumbnailByMediaUUID(QStringLiteral("waiting-custom"), QSize(40, 40), &context,
                                                       waitingCustom.asker()));
    cache->queryThumbnailByMediaUUID(QStringLiteral("waiting-plain"), 1, 0, &context, waitingPlain.asker());
    cache->queryThumbnailByMediaUUID(QStringLiteral("gone"), 1, 0, goneContext.get(), gone.asker());
    const QHash<QString, QString> keys = cache->dictForLoadThumbnailOp();
    for (const char* id : {"running", "second", "waiting-custom", "waiting-plain", "gone"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(id))) << id;

    for (const char* id : {"running", "second", "waiting-custom", "waiting-plain"})
        cache->cancelLoadThumbnailByMediaUUID(QString::fromLatin1(id));
    goneContext.reset();
    ASSERT_TRUE(waitFor([&] { return running.count() == 1 && waitingCustom.count() == 1; }));
    maker.open();
    cache->terminateLoadThumbnailOperations();
    cache->waitForWrites();
    QCoreApplication::sendPostedEvents();
    OBLMainThread::runPending();

    EXPECT_EQ(running.count(), 1);
    EXPECT_TRUE(running.image.isNull());
    EXPECT_EQ(waitingCustom.count(), 1);
    EXPECT_TRUE(waitingCustom.image.isNull());
    EXPECT_EQ(waitingPlain.count(), 0);
    EXPECT_EQ(gone.count(), 0);
    EXPECT_EQ(second.count(), 0);
    EXPECT_TRUE(inMemory(QStringLiteral("second"), 1));
    EXPECT_TRUE(fileOf(QStringLiteral("second"), 1));
    EXPECT_TRUE(cache->dictForLoadThumbnailOp().isEmpty());
}

TEST_F(thumbnailCache, aWorkerThatQueuesFasterThanTheWriterWaitsForRoom)
{
    // The writer's first picture is made only once the worker has queued a
    // whole queue's worth; from then on the worker outruns the writer, as a
    // library scan's reader does, and has to wait for it.
    constexpr int queued = 3 * QVThumbnailCache::writeQueueLimit;
    std::mutex mutex;
    std::condition_variable changed;
    int returned = 0;
    int mostWaiting = 0;
    std::atomic<int> made = 0;
    const auto make = [&] {
        if (made++ == 0) {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return returned >= QVThumbnailCache::writeQueueLimit; });
        }
        return filled(qRgb(0, 0, 255), QSize(16, 16));
    };
    std::thread worker([&] {
        for (int i = 0; i < queued; ++i) {
            cache->addPendingThumbnail(make, QStringLiteral("ROOM-%1").arg(i), 1);
            const int waiting = cache->queuedWrites();
            const std::scoped_lock lock(mutex);
            ++returned;
            mostWaiting = std::max(mostWaiting, waiting);
            changed.notify_all();
        }
    });
    worker.join();
    cache->waitForWrites();
    EXPECT_EQ(made, queued);
    EXPECT_LE(mostWaiting, QVThumbnailCache::writeQueueLimit);
    EXPECT_EQ(cache->queuedWrites(), 0);
    EXPECT_TRUE(QFileInfo::exists(QVThumbnailCache::thumbnailFilePathByMediaUUID(QStringLiteral("ROOM-0"), 1)));
}
