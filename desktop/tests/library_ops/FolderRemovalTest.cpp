// Taking music and gallery folders out of the library: progress, batches,
// cancel, playlists stamped once, and the entry points that wait for it.
#include "LibraryOpsTestSupport.h"
#include "OBLMainThread.h"
#include "OBLNotificationCenter.h"
#include "OBLOperationQueue.h"
#include "OBLViewController.h"
#include "PCDeviceSyncDatabaseMgr.h"
#include "PCMediaDatabase.h"
#include "PCMediaOperation.h"
#include "PCOpRemoveFolder.h"
#include "VLResultSet.h"

#include <QSet>

#include <cmath>

using namespace LibraryOpsSupport;

namespace {

QList<int> percents(const RecordingBar& bar)
{
    QList<int> values;
    for (double fraction : bar.fractions())
        values.append(int(std::lround(fraction * 100)));
    return values;
}

void runRemoval(const std::shared_ptr<PCOpRemoveFolder>& task)
{
    {
        OBLOperationQueue queue(QStringLiteral("removal test"));
        queue.addOperation(task);
        queue.waitUntilAllOperationsAreFinished();
    }
    PCOpRemoveFolder::joinThumbnailThreads();
    OBLMainThread::runPending();
}

} // namespace

class libraryOpsRemoval : public LibraryScanTest
{
protected:
    void TearDown() override
    {
        PCOpRemoveFolder::joinThumbnailThreads();
        LibraryScanTest::TearDown();
    }
    QString folder(const char* name) const { return mediaRoot() + u'/' + QLatin1String(name); }
};

TEST_F(libraryOpsRemoval, musicFolderReportsFivePerCategoryThenNinetyFive)
{
    const QString music = folder("Music");
    const QString category = addCategory(music, 4);
    addRecords(category, music, 4, 12, QStringLiteral("song"));
    auto task = std::make_shared<PCOpRemoveMusicFolder>(QStringList{music});
    const auto bar = OBLViewController::make<RecordingBar>();
    task->setProcBarVC(bar);
    runRemoval(task);
    EXPECT_EQ(percents(*bar), (QList<int>{5, 10, 25, 40, 55, 70, 85, 100, 95}));
    EXPECT_EQ(recordCount(category), 0);
    EXPECT_TRUE(database()->fetchMediaCategorysWithCategoryPath(QStringLiteral("MEDIA_CATEGORY_ALL"), 4, music).isEmpty());
    EXPECT_TRUE(mainThreadNotifications().contains(QStringLiteral("PC_NOTIFICATION_MUSICREFRESHED")));
    EXPECT_TRUE(mainThreadNotifications().contains(QStringLiteral("QV_NOTIFICATION_WATCHFOLDER_UPDATED")));
}

TEST_F(libraryOpsRemoval, pointsPerReportFollowTheFolderCount)
{
    // Three folders of one photo each: 5 points per report; a softly
    // removed folder reports nothing of its own.
    const QString a = folder("A"), b = folder("B"), c = folder("C");
    addRecords(addCategory(a, 2), a, 2, 1, QStringLiteral("a"));
    addRecords(addCategory(b, 2), b, 2, 1, QStringLiteral("b"));
    const QString softCategory = addCategory(c, 2);
    addRecords(softCategory, c, 2, 3, QStringLiteral("c"), true);
    auto task = std::make_shared<PCOpRemoveGalleryFolder>(QStringList{a, b, c});
    const auto bar = OBLViewController::make<RecordingBar>();
    task->setProcBarVC(bar);
    runRemoval(task);
    EXPECT_EQ(percents(*bar), (QList<int>{5, 10, 15, 20, 95}));
    EXPECT_EQ(recordCount(softCategory), 0);
    EXPECT_TRUE(database()->fetchMediaCategorysWithCategoryPath(QStringLiteral("MEDIA_CATEGORY_ALL"), 2, c).isEmpty());
}

TEST_F(libraryOpsRemoval, cancelAfterFirstBatchKeepsTheRestAndTheCategory)
{
    const QString music = folder("Big");
    const QString category = addCategory(music, 4);
    addRecords(category, music, 4, 2500, QStringLiteral("s"));
    auto task = std::make_shared<PCOpRemoveMusicFolder>(QStringList{music});
    const auto bar = OBLViewController::make<RecordingBar>();
    // The report at the 1,000th item is the first batch's last.
    bar->onProgress = [&bar, task] {
        if (std::lround(bar->fractions().last() * 100) == 40)
            task->cancel();
    };
    task->setProcBarVC(bar);
    runRemoval(task);
    EXPECT_EQ(recordCount(category), 1500);
    EXPECT_FALSE(database()->fetchMediaCategorysWithCategoryPath(QStringLiteral("MEDIA_CATEGORY_ALL"), 4, music).isEmpty());
    EXPECT_FALSE(percents(*bar).contains(95));
}

TEST_F(libraryOpsRemoval, touchedPlaylistsStampedOnceEverywhere)
{
    const QString music = folder("Music");
    const QString category = addCategory(music, 4);
    const QStringList songs = addRecords(category, music, 4, 2, QStringLiteral("song"));
    const auto db = database();
    const QString first = db->insertIntoPlaylist({}, QStringLiteral("First"), PCMediaDatabase::defaultRootID, 0);
    const QString second = db->insertIntoPlaylist({}, QStringLiteral("Second"), PCMediaDatabase::defaultRootID, 0);
    for (const QString& playlist : {first, second}) {
        db->addMediaToPlaylist(songs[0], playlist);
        db->addMediaToPlaylist(songs[1], playlist);
    }
    const auto manager = PCDeviceSyncDatabaseMgr::sharedPCDeviceSyncDatabaseMgr();
    const PCDeviceSyncDatabasePtr phones[] = {manager->openDeviceDB(QStringLiteral("PHONE-A")),
                                              manager->openDeviceDB(QStringLiteral("PHONE-B"))};
    for (const auto& phone : phones) {
        for (const QString& playlist : {first, second})
            ASSERT_TRUE(phone->executeUpdate(
                QStringLiteral("INSERT INTO devicePlaylist (id,playlistName,playlistModificationDate) VALUES (?,?,0)"),
                {playlist, playlist}));
    }
    std::mutex mutex;
    QStringList stamped;
    const auto observer = OBLNotificationCenter::defaultCenter()->addObserver(
        PCMediaDatabase::updatePlaylistStatusNotification, [&](const OBLNotification& n) {
            const std::scoped_lock lock(mutex);
            stamped.append(std::any_cast<QString>(n.object()));
        });
    runRemoval(std::make_shared<PCOpRemoveMusicFolder>(QStringList{music}));
    OBLNotificationCenter::defaultCenter()->removeObserver(observer);

    stamped.sort();
    QStringList expected{first, second};
    expected.sort();
    EXPECT_EQ(stamped, expected);
    EXPECT_TRUE(db->fetchMusicPlaylistIDs().isEmpty());
    for (const auto& phone : phones) {
        auto rows = phone->executeQuery(QStringLiteral("SELECT playlistModificationDate FROM devicePlaylist"));
        int count = 0;
        while (rows && rows->next()) {
            EXPECT_GT(rows->doubleForColumnIndex(0), 0);
            ++count;
        }
        EXPECT_EQ(count, 2);
    }
}

TEST_F(libraryOpsRemoval, mainThreadCallerWaitsWithoutDeadlock)
{
    RecordingTaskQueue::install(true);
    const QString music = folder("Music");
    const QString gallery = folder("Pictures");
    const QString musicCategory = addCategory(music, 4);
    const QString galleryCategory = addCategory(gallery, 2, QStringLiteral("MEDIA_CATEGORY_DROPBOX"));
    addRecords(musicCategory, music, 4, 3, QStringLiteral("m"));
    addRecords(galleryCategory, gallery, 2, 3, QStringLiteral("g"));
    const auto operations = PCMediaOperation::sharedPCMediaOperation();

    ASSERT_TRUE(OBLMainThread::isMainThread());
    EXPECT_FALSE(operations->removeMusicDirectory({music}));
    EXPECT_EQ(recordCount(musicCategory), 0);
    // By its source: the folder's media and its category row.
    EXPECT_FALSE(operations->removeDirectoryWithSource(QStringLiteral("MEDIA_CATEGORY_DROPBOX"), 2));
    EXPECT_EQ(recordCount(galleryCategory), 0);
    EXPECT_TRUE(database()->queryCategoryIDWithSource(QStringLiteral("MEDIA_CATEGORY_DROPBOX"), 2).isEmpty());
    PCOpRemoveFolder::joinThumbnailThreads();
}

TEST_F(libraryOpsRemoval, documentSourceLosesOnlyItsCategoryRow)
{
    RecordingTaskQueue::install(false);
    const QString docs = folder("Docs");
    const QString category = addCategory(docs, 8, QStringLiteral("MEDIA_CATEGORY_DOCS"));
    const QString keptFolder = folder("Kept");
    const QString kept = addCategory(keptFolder, 2);
    addRecords(kept, keptFolder, 2, 2, QStringLiteral("k"));
    PCMediaOperation::sharedPCMediaOperation()->removeDirectoryWithSource(QStringLiteral("MEDIA_CATEGORY_DOCS"), 8);
    EXPECT_TRUE(database()->queryCategoryIDWithSource(QStringLiteral("MEDIA_CATEGORY_DOCS"), 8).isEmpty());
    EXPECT_EQ(recordCount(kept), 2);
    EXPECT_FALSE(category.isEmpty());
}
