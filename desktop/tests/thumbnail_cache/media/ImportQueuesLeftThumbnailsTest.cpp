// The library import hands the records it gathers whose picture is still
// to be made (-1) to the movie-thumbnail queue.
#include "LibraryScanTestSupport.h"
#include "MediaFixtures.h"
#include "OBLOperationQueue.h"
#include "PCCoreDataMgr.h"
#include "PCMediaMovieThumbnailQueue.h"
#include "PCMediaTask.h"
#include "QVThumbnailCache.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace LibraryScanSupport;

namespace {

class importQueuesLeftThumbnails : public LibraryScanTest
{
protected:
    void TearDown() override
    {
        const auto queue = PCMediaMovieThumbnailQueue::sharedPCMediaMovieThumbnailQueue();
        queue->queue().waitUntilAllOperationsAreFinished();
        queue->waitForFinishingPasses();
        QVThumbnailCache::sharedQVThumbnailCache()->waitForWrites();
        LibraryScanTest::TearDown();
    }
};

} // namespace

// An older store's video record still at -1 and without its picture: the
// next refresh has the queue make it and record 1.
TEST_F(importQueuesLeftThumbnails, aRefreshQueuesRecordsLeftAtMinusOne)
{
    const QString gallery = mediaRoot() + QStringLiteral("/Gallery");
    QDir().mkpath(gallery);
    const QString clip = gallery + QStringLiteral("/clip.mp4");
    ASSERT_TRUE(MediaFixtures::makeVideo(clip, 96, 64, 3));
    run(std::make_shared<PCImportMediaTask>(folders({{gallery, 2}}, 1)));
    const PCMediaFilePtr imported = recordAt(clip);
    ASSERT_TRUE(imported && imported->mediaID());
    const QString id = *imported->mediaID();

    const auto store = PCCoreDataMgr::sharedPCCoreDataMgr();
    store->updateMediaFileWithMediaID(id, {{QStringLiteral("mediaThumbnail"), -1}});
    ASSERT_TRUE(store->save(nullptr, nullptr));
    const auto cache = QVThumbnailCache::sharedQVThumbnailCache();
    cache->waitForWrites();
    cache->removeThumbnailByMediaUUIDs({id});
    ASSERT_EQ(recordAt(clip)->mediaThumbnail(), std::optional<qint32>(-1));

    run(std::make_shared<PCRefreshMediaTask>(folders({{gallery, 2}}, 2)));
    const auto queue = PCMediaMovieThumbnailQueue::sharedPCMediaMovieThumbnailQueue();
    queue->queue().waitUntilAllOperationsAreFinished();
    queue->waitForFinishingPasses();
    cache->waitForWrites();
    EXPECT_EQ(recordAt(clip)->mediaThumbnail(), std::optional<qint32>(1));
    EXPECT_EQ(QImage(QVThumbnailCache::thumbnailFilePathByMediaUUID(id, 1)).size(), QSize(96, 64));
}
