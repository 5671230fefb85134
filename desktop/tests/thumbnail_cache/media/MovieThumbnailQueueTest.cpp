// The movie-thumbnail queue on the real store: clips and a damaged file
// left at -1, their results saved in one transaction and announced once;
// a stop leaves them for the next import.
#include "HubrixNotifications.h"
#include "MediaFixtures.h"
#include "OBLNotificationCenter.h"
#include "OBLOperation.h"
#include "OBLOperationQueue.h"
#include "OBLTemporaryHome.h"
#include "PCMediaMovieThumbnailQueue.h"
#include "PCMediaResult.h"
#include "QVThumbnailCache.h"
#include "ThumbnailMediaSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace ThumbnailMediaSupport;

namespace {

// The refresh notifications posted, and the store's saves made off the
// main thread, while it lives.
class Watch
{
public:
    Watch()
    {
        const auto center = OBLNotificationCenter::defaultCenter();
        m_refreshed = center->addObserver(QString::fromLatin1(PC_NOTIFICATION_GALLERYREFRESHED),
                                          [this](const OBLNotification& notification) {
                                              const auto* result =
                                                  std::any_cast<std::shared_ptr<PCMediaResult>>(&notification.object());
                                              const std::scoped_lock lock(m_mutex);
                                              m_results.append(result ? *result : nullptr);
                                          });
        m_saved = center->addObserver(PCCoreDataMgr::didSaveNotification, [this](const OBLNotification&) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                ++m_backgroundSaves;
        });
    }
    ~Watch()
    {
        const auto center = OBLNotificationCenter::defaultCenter();
        center->removeObserver(m_refreshed);
        center->removeObserver(m_saved);
    }
    QList<std::shared_ptr<PCMediaResult>> results()
    {
        const std::scoped_lock lock(m_mutex);
        return m_results;
    }
    int backgroundSaves() const { return m_backgroundSaves; }

private:
    std::mutex m_mutex;
    QList<std::shared_ptr<PCMediaResult>> m_results;
    std::atomic<int> m_backgroundSaves = 0;
    OBLNotificationCenter::ObserverId m_refreshed{};
    OBLNotificationCenter::ObserverId m_saved{};
};

class movieThumbnailQueue : public OBLHomeTest
{
protected:
    void SetUp() override
    {
        OBLHomeTest::SetUp();
        media = homePath() + QStringLiteral("/Movies");
        QDir().mkpath(media);
        queue = PCMediaMovieThumbnailQueue::sharedPCMediaMovieThumbnailQueue();
    }
    void TearDown() override
    {
        queue->queue().waitUntilAllOperationsAreFinished();
        queue->waitForFinishingPasses();
        const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
        cache->terminateLoadThumbnailOperations();
        cache->waitForWrites();
        OBLHomeTest::TearDown();
    }
    // count clips and one damaged file, each a record left at -1.
    QStringList addMovies(const QString& prefix, int count)
    {
        QStringList ids;
        for (int n = 0; n <= count; ++n) {
            const QString id = QStringLiteral("%1-%2").arg(prefix).arg(n);
            const QString path = media + QLatin1Char('/') + id + QStringLiteral(".mp4");
            if (n < count) {
                EXPECT_TRUE(MediaFixtures::makeVideo(path, 96, 64, 3));
            } else {
                QFile damaged(path);
                EXPECT_TRUE(damaged.open(QIODevice::WriteOnly));
                damaged.write(QByteArray(4096, '\x5a'));
            }
            EXPECT_TRUE(addRecord(id, path, movieClass, -1));
            ids.append(id);
        }
        return ids;
    }
    void queueAll(const QStringList& ids)
    {
        for (const QString& id : ids)
            queue->addLoadThumbnailOperation(id, media + QLatin1Char('/') + id + QStringLiteral(".mp4"));
    }
    // Every pass ended and its notification delivered.
    void settle()
    {
        queue->waitForFinishingPasses();
        QCoreApplication::sendPostedEvents();
        OBLMainThread::runPending();
    }

    QString media;
    std::shared_ptr<PCMediaMovieThumbnailQueue> queue;
};

} // namespace

// Two passes started while the clips are made: one saves every result in
// one transaction and announces all 21 as gallery items; the other finds
// nothing.
TEST_F(movieThumbnailQueue, clipsAndADamagedFileAreSavedAndAnnouncedOnce)
{
    const QStringList ids = addMovies(QStringLiteral("clip"), 20);
    Watch watch;
    queueAll(ids);
    queue->notifyUIIfOperationsFinished();
    queue->notifyUIIfOperationsFinished();
    ASSERT_TRUE(waitFor([&] { return !watch.results().isEmpty(); }));
    settle();

    ASSERT_EQ(watch.results().size(), 1);
    const std::shared_ptr<PCMediaResult> result = watch.results().first();
    ASSERT_TRUE(result);
    QStringList listed;
    for (const PCUpdateMediaPtr& item : result->updatedArray()) {
        EXPECT_EQ(item->mediaType(), 3);
        listed.append(item->mediaID());
    }
    listed.sort();
    QStringList expected = ids;
    expected.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(watch.backgroundSaves(), 1);
    EXPECT_TRUE(queue->thumbnailResult().isEmpty());

    QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
    for (int n = 0; n < ids.size(); ++n) {
        const bool damaged = n == ids.size() - 1;
        SCOPED_TRACE(qPrintable(ids.at(n)));
        EXPECT_EQ(storedThumbnailState(ids.at(n)), std::optional<qint32>(damaged ? 0 : 1));
        const QImage stored(QVThumbnailCache::thumbnailFilePathByMediaUUID(ids.at(n), 1));
        // The clip's own size: the file's thumbnail is stored unscaled.
        EXPECT_EQ(stored.size(), damaged ? QSize(0, 0) : QSize(96, 64));
    }

    // A pass with nothing to save posts nothing.
    queue->notifyUIIfOperationsFinished();
    settle();
    EXPECT_EQ(watch.results().size(), 1);
}

TEST_F(movieThumbnailQueue, stopAllTasksLeavesTheRecordsForTheNextImport)
{
    const QStringList ids = addMovies(QStringLiteral("stopped"), 3);
    Watch watch;
    // Every lane held, so the clips wait behind.
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    for (int lane = 0; lane < PCMediaMovieThumbnailQueue::maxConcurrentOperationCount; ++lane) {
        queue->addOperation(std::make_shared<OBLOperation>([&] {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return open; });
        }));
    }
    queueAll(ids);
    queue->stopAllTasks();
    {
        const std::scoped_lock lock(mutex);
        open = true;
    }
    released.notify_all();
    queue->notifyUIIfOperationsFinished();
    settle();

    EXPECT_TRUE(watch.results().isEmpty());
    for (const QString& id : ids) {
        EXPECT_EQ(storedThumbnailState(id), std::optional<qint32>(-1)) << qPrintable(id);
        EXPECT_FALSE(QVThumbnailCache::sharedQVThumbnailCache()->isThumbnailVaild(id)) << qPrintable(id);
    }
}
